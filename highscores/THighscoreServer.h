#pragma once
// Where the online exchange sends the local list. The host names and the port are build
// settings (GLITZER_HIGHSCORE_HOST, GLITZER_HIGHSCORE_HOST_HEADER, GLITZER_HIGHSCORE_PORT);
// the game reads them only here, and a test puts its own server in their place.
#include <cstdint>
#include <string>

struct THighscoreServer {
    std::string Host;       // resolved and connected to
    std::string HostHeader; // sent in the request's Host header line
    int Port = 80;
    // Resolving the host and connecting to it together, at most. Without a limit, a name
    // server or a host that does not answer would hold the game for minutes.
    int32_t ConnectMillis = 3000;
};

// The server of the build's settings until SetHighscoreServer chose another.
const THighscoreServer& HighscoreServer();
void SetHighscoreServer(const THighscoreServer& server);

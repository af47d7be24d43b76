// The game as built for the online end-to-end tests: the same code, with the highscore server
// set to this machine, on the port the test's own server took. A fixed port would let two
// checkouts' test runs meet on it; the script binds a free one and hands it over in
// GLITZER_TEST_HIGHSCORE_PORT.
#include <cstdio>
#include <cstdlib>

namespace {

// The port from the environment. Without one (or with no port in it) the exchange goes to
// port 0, where nobody answers, and the game says why on standard error.
int LoopbackPort() {
    const char* text = std::getenv("GLITZER_TEST_HIGHSCORE_PORT");
    char* end = nullptr;
    const long port = text ? std::strtol(text, &end, 10) : 0;
    if (!text || *text == '\0' || *end != '\0' || port < 1 || port > 65535) {
        std::fprintf(stderr,
                     "glitzerpost_loopback: GLITZER_TEST_HIGHSCORE_PORT is not a port: %s\n",
                     text ? text : "(not set)");
        return 0;
    }
    return int(port);
}

} // namespace

#define GLITZER_HIGHSCORE_HOST "127.0.0.1"
#define GLITZER_HIGHSCORE_HOST_HEADER "localhost"
#define GLITZER_HIGHSCORE_PORT LoopbackPort()
#include "highscores/THighscoreServer.cpp"

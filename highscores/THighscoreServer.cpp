/*
 * Keeps one server setting for the whole program, built from the build's macros on first use;
 * SetHighscoreServer overwrites it in place, so a reference obtained earlier from HighscoreServer
 * shows the new values.
 */
#include "highscores/THighscoreServer.h"

#if !defined(GLITZER_HIGHSCORE_HOST) || !defined(GLITZER_HIGHSCORE_HOST_HEADER) ||                 \
    !defined(GLITZER_HIGHSCORE_PORT)
#error "The build defines the highscore server's settings (see CMakeLists.txt)."
#endif

namespace {

THighscoreServer& Current() {
    static THighscoreServer server{GLITZER_HIGHSCORE_HOST, GLITZER_HIGHSCORE_HOST_HEADER,
                                   GLITZER_HIGHSCORE_PORT};
    return server;
}

} // namespace

const THighscoreServer& HighscoreServer() {
    return Current();
}

void SetHighscoreServer(const THighscoreServer& server) {
    Current() = server;
}

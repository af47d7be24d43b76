// The game as built for the online end-to-end test: the same code, with the highscore server
// set to a port on this machine where the test runs its own server.
#define GLITZER_HIGHSCORE_HOST "127.0.0.1"
#define GLITZER_HIGHSCORE_HOST_HEADER "localhost"
#define GLITZER_HIGHSCORE_PORT 47611
#include "highscores/THighscoreServer.cpp"

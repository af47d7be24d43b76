#include "shell/TGame.h"

// The game-over screens join the loop with the highscore list and the name entry.
int TGame::GameOver() {
    return 0;
}
int TGame::GameOverHS() {
    return 0;
}

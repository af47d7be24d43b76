#include "shell/TGame.h"

// The play screen and its score line join the loop with the play field.
int TGame::Game() {
    return 0;
}
int TGame::HUD() {
    return 0;
}

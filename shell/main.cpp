/*
 * Starts the game up, then enters the frame loop, which never returns.
 */
#include "shell/Startup.h"
#include "shell/TGame.h"

int main() {
    Startup();
    TGame::Main();
    return 0;
}

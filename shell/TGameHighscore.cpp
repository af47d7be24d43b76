#include "shell/TGame.h"

// The highscore table joins the loop with the highscore list.
int TGame::Highscore() {
    return 0;
}

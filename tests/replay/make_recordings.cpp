// Prints recorded games for the worker's test, one a line: the recording in base64, a TAB,
// and the answer the worker owes it. Run in a folder with the game's pictures.
#include <string>

#include "RecordedGames.h"

int main(int argc, char** argv) {
    PrintVariedGames(argc > 1 ? std::stoi(argv[1]) : 4);
    return 0;
}

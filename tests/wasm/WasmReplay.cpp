// The replay in WebAssembly, run by node from the source folder (the game's pictures):
//   wasm_replay make N       plays the first N varied games and prints each recording in
//                            base64, a TAB and the worker's answer to it (as make_recordings)
//   wasm_replay answer FILE  answers each line of FILE as glitzerpost-replay does
#include <cstdio>
#include <fstream>
#include <string>

#include "RecordedGames.h"
#include "replay/ReplayWorker.h"

int main(int argc, char** argv) {
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode == "make") {
        PrintVariedGames(std::stoi(argv[2]));
        return 0;
    }
    if (mode == "answer") {
        std::ifstream requests(argv[2]);
        std::string line;
        while (std::getline(requests, line)) {
            std::printf("%s\n", AnswerReplayRequest(line).c_str());
        }
        return 0;
    }
    std::fprintf(stderr, "usage: wasm_replay make N | wasm_replay answer FILE\n");
    return 2;
}

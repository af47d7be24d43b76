// glitzerpost-replay: replays the recordings it is given on standard input, one a line, and
// answers each on standard output in order (replay/ReplayWorker.h), until the input ends.
// The folder given as its one argument (else where it is started) holds the game's pictures:
// the replay starts the game as the game starts, in a folder of its own (TReplayFolder).
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "replay/ReplayWorker.h"
#include "replay/TReplayFolder.h"

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && std::string(argv[1]).rfind("-", 0) == 0)) {
        std::cerr << "usage: glitzerpost-replay [FOLDER WITH grafiken/]\n";
        return 2;
    }
    TReplayFolder folder(argc == 2 ? argv[1] : ".");
    if (!folder.Enter()) {
        std::cerr << "glitzerpost-replay: " << folder.Error << "\n";
        return 1;
    }
    std::string line;
    bool tooLong = false;
    std::vector<char> buffer(65536);
    size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), stdin)) > 0) {
        for (size_t at = 0; at < got; ++at) {
            const char read = buffer[at];
            if (read != '\n') {
                // A line too long to be a recording is read to its end, not kept.
                if (line.size() < MAX_REQUEST_BYTES) {
                    line += read;
                } else {
                    tooLong = true;
                }
                continue;
            }
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::string answer = tooLong ? "refused too long" : AnswerReplayRequest(line);
            std::fwrite(answer.data(), 1, answer.size(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
            line.clear();
            tooLong = false;
        }
    }
    return 0;
}

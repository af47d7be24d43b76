// glitzerpost-replay: replays the recordings it is given on standard input, one a line, and
// answers each on standard output in order (replay/ReplayWorker.h), until the input ends.
// The folder given as its one argument (else where it is started) holds the game's pictures:
// the replay starts the game as the game starts, in a folder of its own (TReplayFolder).
#include <cstdio>
#include <iostream>
#include <string>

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
    // A character at a time through stdio's buffer: each read takes what has arrived, so a
    // request on a pipe is answered as soon as its line is whole (fread of a large block
    // would wait for the block or the end of the input).
    for (int read = std::getc(stdin); read != EOF; read = std::getc(stdin)) {
        if (read != '\n') {
            // A line too long to be a recording is read to its end, not kept.
            if (line.size() < MAX_REQUEST_BYTES) {
                line += char(read);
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
    return 0;
}

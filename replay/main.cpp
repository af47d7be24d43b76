// glitzerpost-replay: replays the recordings it is given on standard input, one a line, and
// answers each on standard output in order (replay/ReplayWorker.h), until the input ends.
// It runs in the folder given as its one argument (else where it is started), where the
// game's pictures are: the replay starts the game as the game starts.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "replay/ReplayWorker.h"

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && std::string(argv[1]).rfind("-", 0) == 0)) {
        std::cerr << "usage: glitzerpost-replay [FOLDER WITH grafiken/]\n";
        return 2;
    }
    if (argc == 2) {
        std::error_code error;
        std::filesystem::current_path(argv[1], error);
        if (error) {
            std::cerr << "glitzerpost-replay: cannot enter " << argv[1] << ": " << error.message()
                      << "\n";
            return 1;
        }
    }
    if (!std::filesystem::is_directory("grafiken")) {
        std::cerr << "glitzerpost-replay: no grafiken/ here: give the folder the game's pictures "
                     "are in\n";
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

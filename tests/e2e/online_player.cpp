// A player without a window, for the tests of the highscore server: the game's own highscore
// code makes the lists (entries signed with the game's checksum, the body its Dump makes) and
// runs its own online exchange, so what a test puts on a server is what a game would send,
// and a table is read exactly as the game reads it: only what the first receive brings.
//
//   online_player dump
//       Each line of standard input is one list: five TAB-separated fields per entry, the
//       score, the name (UTF-8), when it was made (seconds since 1970) and the game's two
//       identifiers. Writes the body the game sends for each list, one line each.
//   online_player post HOST PORT MADE [SCORE NAME]...
//       "Online" with these entries as the local list, against HOST:PORT: the first entry made
//       at MADE (seconds since 1970), each further one a second earlier, each with identifiers
//       of its own, so the same command line makes the same entries. Writes the rows of the
//       table read as "row", the score and the name, TAB-separated, after the game's own line.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "highscores/HighscoreGlobals.h"
#include "highscores/THighscoreList.h"
#include "highscores/THighscoreServer.h"
#include "platform/headless/Headless.h"

namespace {

int Usage() {
    std::cerr << "usage: online_player dump < LISTS\n"
                 "       online_player post HOST PORT MADE [SCORE NAME]...\n";
    return 2;
}

bool ReadNumber(const std::string& text, int32_t& value) {
    char* end = nullptr;
    const long long number = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || number < INT32_MIN || number > INT32_MAX) return false;
    value = int32_t(number);
    return true;
}

// An entry as the game makes it when a name is entered: signed with its checksum.
std::shared_ptr<THighscore> SignedEntry(int32_t score, const std::string& name, int32_t made,
                                        int32_t uid1, int32_t uid2) {
    auto entry = THighscore::Create(score, name, made, uid1, uid2, 0);
    entry->Checksum = entry->CreateChecksum();
    return entry;
}

int Dump() {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t')) fields.push_back(field);
        if (fields.size() % 5 != 0) {
            std::cerr << "online_player: a list wants five fields per entry: " << line << "\n";
            return 2;
        }
        THighscoreList list;
        for (size_t at = 0; at < fields.size(); at += 5) {
            int32_t score = 0, made = 0, uid1 = 0, uid2 = 0;
            if (!ReadNumber(fields[at], score) || !ReadNumber(fields[at + 2], made) ||
                !ReadNumber(fields[at + 3], uid1) || !ReadNumber(fields[at + 4], uid2)) {
                std::cerr << "online_player: not a number in: " << line << "\n";
                return 2;
            }
            list.List.AddLast(SignedEntry(score, fields[at + 1], made, uid1, uid2));
        }
        std::cout << list.Dump() << "\n";
    }
    return 0;
}

int Post(int argc, char** argv) {
    int32_t port = 0, made = 0;
    if (argc < 5 || argc % 2 == 0 || !ReadNumber(argv[3], port) || !ReadNumber(argv[4], made))
        return Usage();
    Headless::Reset();
    THighscoreList::Init();
    for (int at = 5; at < argc; at += 2) {
        int32_t score = 0;
        if (!ReadNumber(argv[at], score)) return Usage();
        const int32_t index = (at - 5) / 2;
        // Identifiers as the game's clock would give them: the game's start and its end.
        LocalHighscores->List.AddLast(SignedEntry(score, argv[at + 1], made - index,
                                                  100000 + 1000 * index, 1900000 + 1000 * index));
    }
    SetHighscoreServer({argv[2], "localhost", int(port), 3000});
    // The game's waits take real time here, as in the game: the answer arrives meanwhile.
    Headless::SetDelayHook(
        [](int32_t millis) { std::this_thread::sleep_for(std::chrono::milliseconds(millis)); });
    OnlineHighscores->NetLoad();
    std::cout << "\n";
    OnlineHighscores->List.ForEach([](const THighscore& entry) {
        std::cout << "row\t" << entry.Score << "\t" << entry.Name << "\n";
    });
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "dump" && argc == 2) return Dump();
    if (command == "post") return Post(argc, argv);
    return Usage();
}

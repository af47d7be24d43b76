// Writes the seed files of the highscore fuzzer: lists saved by the game itself, from none to
// eleven entries, with names of every kind the file meets, and a few cut short.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "highscores/THighscoreList.h"
#include "platform/Utf8.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SEED_DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::filesystem::path seeds = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(seeds);
    std::filesystem::current_path(seeds);
    const std::string names[] = {"",
                                 "Anna",
                                 "J\u00E4ger",
                                 "\u20AC uro",
                                 std::string(255, 'x'),
                                 EncodeUtf8(std::u32string(300, U'\u00E4'))};
    THighscoreList list;
    for (int count = 0; count <= 11; ++count) {
        if (count > 0) {
            // A tie now and then, so the order of equal scores is exercised.
            list.Insert(1000 - 50 * (count / 2), names[size_t(count) % std::size(names)], count,
                        -count);
            if (count == 11) list.List.AddLast(THighscore::Create(1, "elfter", 1, 2, 3, 4));
        }
        list.Save();
        const std::string name = "list-" + std::to_string(count);
        std::filesystem::rename("highscore.dat", name);
        if (count == 3) {
            // Cut inside the second record and inside the third.
            for (uintmax_t cut : {30u, 60u}) {
                std::filesystem::copy_file(name, name + "-cut-" + std::to_string(cut),
                                           std::filesystem::copy_options::overwrite_existing);
                std::filesystem::resize_file(name + "-cut-" + std::to_string(cut), cut);
            }
        }
    }
    return 0;
}

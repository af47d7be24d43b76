// Writes the bodies of the game's highscore POST for the server's load benchmark, one body a
// line: players with lists of ten entries each, playing on and sending their list, as the
// game's "Online" button does. The bodies are made by the game's own code (THighscore's
// checksum, THighscoreList's sort and Dump), so the server judges them as it judges a game's.
//
//   make_score_bodies FILE [BODIES [PLAYERS [SEED]]]
//
// A game that does not make a player's ten sends the list unchanged, and now and then a
// player sends the same list twice: some bodies repeat whole, and most share entries with
// others, so the server meets duplicates at every step while its table keeps growing.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "highscores/THighscoreList.h"

namespace {

// Names with characters outside ASCII, so the bodies carry percent escapes of Latin-1 bytes;
// a player's number makes the name their own (at most 20 characters in all).
const char* const NAMES[] = {"Jürgen",   "Änne",     "Grüße", "Weihnachtself",   "Rudolph",
                             "Björn",    "Chloé",    "Søren", "Nikolaus",        "Zoë",
                             "Knecht R", "Frau Öhm", "Luz",   "Schneeflöckchen", "Bob"};
constexpr int PRE_GAMES = 10;    // games played before the first list goes out: ten entries
constexpr int RESEND_ONE_IN = 8; // a player clicks "Online" again without a new game
constexpr int32_t DAY = 24 * 60 * 60;

struct TPlayer {
    std::string Name;
    THighscoreList List;
    int32_t Clock = 0;  // the calendar clock of this player's machine
    int32_t Millis = 0; // the game's millisecond clock
    int Games = 0;
};

class TRandom {
  public:
    explicit TRandom(uint32_t seed) : Engine(seed) {}
    // A whole number in [low, high], the same on every machine for one seed.
    int32_t Between(int32_t low, int32_t high) {
        return low + int32_t(Engine() % uint32_t(high - low + 1));
    }

  private:
    std::mt19937 Engine;
};

void Play(TPlayer& player, TRandom& random) {
    const int32_t start = player.Millis;
    // Players get better: the later games reach the ten more often than chance would.
    const int32_t score = random.Between(100, 5000) * (10 + player.Games) / 10;
    // A game long enough for its score: the server refuses more points than the game's rules
    // let a game of its length reach (a few hundred a second at the very most).
    const int32_t length = std::max(random.Between(60000, 300000), score * 6);
    player.Millis += length + random.Between(5000, 60000);
    player.Clock += (length + 999) / 1000 + random.Between(5, 60);
    auto entry = THighscore::Create(score, player.Name, player.Clock, start, start + length, 0);
    entry->Checksum = entry->CreateChecksum();
    player.List.List.AddLast(entry);
    player.List.Sort();
    ++player.Games;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: make_score_bodies FILE [BODIES [PLAYERS [SEED]]]\n";
        return 2;
    }
    const long bodies = argc > 2 ? std::stol(argv[2]) : 150000;
    const int players = argc > 3 ? std::stoi(argv[3]) : 2000;
    TRandom random(argc > 4 ? uint32_t(std::stoul(argv[4])) : 2026);
    // Every entry lies in the past of the server's clock, which refuses the far future.
    const auto now = int32_t(std::time(nullptr));

    std::vector<TPlayer> everyone(size_t(players > 0 ? players : 1));
    for (size_t at = 0; at < everyone.size(); ++at) {
        TPlayer& player = everyone[at];
        player.Name = std::string(NAMES[at % std::size(NAMES)]) + " " + std::to_string(at);
        player.Clock = now - 30 * DAY + random.Between(0, 20 * DAY);
        player.Millis = random.Between(0, 1 << 30);
        for (int game = 0; game < PRE_GAMES; ++game) Play(player, random);
    }

    std::ofstream out(argv[1], std::ios::binary);
    std::set<std::string> distinctBodies;
    std::set<std::string> distinctEntries;
    for (long made = 0; made < bodies; ++made) {
        TPlayer& player = everyone[size_t(random.Between(0, int32_t(everyone.size()) - 1))];
        if (random.Between(1, RESEND_ONE_IN) != 1) Play(player, random);
        const std::string body = player.List.Dump();
        out << body << '\n';
        distinctBodies.insert(body);
        player.List.List.ForEach([&](const THighscore& entry) {
            distinctEntries.insert(entry.Name + '\t' + std::to_string(entry.Timestamp) + '\t' +
                                   std::to_string(entry.Score));
        });
    }
    out.close();
    if (!out) {
        std::cerr << "make_score_bodies: cannot write " << argv[1] << "\n";
        return 1;
    }
    std::cout << bodies << " bodies (" << distinctBodies.size() << " distinct), "
              << distinctEntries.size() << " distinct entries, " << everyone.size() << " players\n";
    return 0;
}

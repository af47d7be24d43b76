// Writes the bodies of the game's recordings POST for the server's load benchmark, one body a
// line: each the recording of a whole scored game of the scripted player (the game's own
// recorder, on the headless back end) with the entry the name entry makes of it, as "Online"
// sends it (TRecordingUpload). Run where the game's pictures are.
//
//   make_recording_bodies FILE [GAMES]
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

#include "RecordedGames.h"
#include "highscores/TRecordingUpload.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: make_recording_bodies FILE [GAMES]\n";
        return 2;
    }
    const int games = argc > 2 ? std::stoi(argv[2]) : 200;
    std::ofstream out(argv[1]);
    size_t bytes = 0;
    int made = 0;
    for (int n = 0; made < games; ++n) {
        const TGamePlan plan = VariedPlan(n);
        if (plan.Practice) continue;
        const TPlayedGame game = PlayRecordedGame(plan);
        if (!game.Ended || game.Score <= 0) continue;
        auto entry = THighscore::Create(game.Score, "Spieler " + std::to_string(made),
                                        int32_t(std::time(nullptr)) - 3600, game.StartMillis,
                                        game.EndMillis, 0);
        entry->Checksum = entry->CreateChecksum();
        out << TRecordingUpload::Body({{entry, std::string(game.Bytes.begin(), game.Bytes.end())}})
            << "\n";
        bytes += game.Bytes.size();
        ++made;
    }
    std::printf("%d recorded games, %zu bytes of recordings, %zu on average\n", made, bytes,
                made > 0 ? bytes / size_t(made) : 0);
    return 0;
}

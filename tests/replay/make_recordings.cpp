// Prints recorded games for the worker's test, one a line: the recording in base64, a TAB,
// and the answer the worker owes it. Run in a folder with the game's pictures.
#include <cstdio>
#include <string>

#include "RecordedGames.h"
#include "replay/Base64.h"

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::stoi(argv[1]) : 4;
    for (int n = 0; n < games; ++n) {
        const TGamePlan plan = VariedPlan(n);
        const TPlayedGame game = PlayRecordedGame(plan);
        const std::string answer = plan.Practice ? "refused not a scored game"
                                                 : "ok " + std::to_string(game.Score) + " " +
                                                       std::to_string(game.StartMillis) + " " +
                                                       std::to_string(game.EndMillis);
        std::printf("%s\t%s\n", EncodeBase64(game.Bytes).c_str(), answer.c_str());
    }
    return 0;
}

#pragma once
// What the sound control needs of the game, without the game: the three slides it reads,
// the input object, and a scratch working directory whose sound/ holds tone files under the
// game's file names (jazz, house and the three effects each at a pitch of their own).
#include <filesystem>
#include <string>

#include "ToneFiles.h"

struct TStageTones {
    TTone Jazz{440, 0.3, 0.5};
    TTone House{660, 0.3, 0.5};
    TTone Effect{1000, 0.1, 0.5};
};

class TMusicStage {
  public:
    explicit TMusicStage(const TStageTones& tones = TStageTones{});
    ~TMusicStage();
    TMusicStage(const TMusicStage&) = delete;
    TMusicStage& operator=(const TMusicStage&) = delete;

    // A left click at (x, y), then one call of the control, as in one frame.
    static void ClickAndControl(int x, int y);
    // One frame of the control without input.
    static void Control();

  private:
    std::filesystem::path Home;
    std::filesystem::path Scratch;
};

// Where the control's icons and bar are.
constexpr int MUSIC_ICON_X = 50, EFFECTS_ICON_X = 20, ICON_Y = 20;

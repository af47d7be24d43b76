#include <algorithm>
#include <string>

#include "highscores/HighscoreGlobals.h"
#include "platform/FrameClock.h"
#include "platform/Graphics.h"
#include "shell/ShellGlobals.h"
#include "shell/TGame.h"
#include "toolkit/TButton.h"
#include "toolkit/ToolkitGlobals.h"

namespace {
constexpr int ROW_PITCH = 40;
constexpr int BUTTON_Y = 520;
constexpr double ROW_SCALE = 0.6;
constexpr int NAME_X = 200;
constexpr int SCORE_RIGHT = 670;
// The least room between a name and its score. The lettering's glow reaches some pixels past
// a glyph's advance, so this is more than the gap the eye needs.
constexpr int NAME_GAP = 12;

// A name that would reach into its score is drawn narrower, just enough to keep the gap;
// any other name as it is. The row's scale is set when called and again afterwards.
void DrawName(TBitmapFont& font, const std::string& name, int y, int scoreLeft) {
    const int room = std::max(scoreLeft - NAME_GAP - NAME_X, 1);
    const int width = font.GetWidth(name);
    if (width <= room) {
        font.Draw(name, NAME_X, y, ALIGN_LEFT);
        return;
    }
    // The measured width is truncated: one pixel more keeps the real one inside the room.
    SetScale(ROW_SCALE * room / (width + 1), ROW_SCALE);
    font.Draw(name, NAME_X, y, ALIGN_LEFT);
    SetScale(ROW_SCALE, ROW_SCALE);
}

} // namespace

int TGame::Highscore() {
    // The local view wins while both show: only during a change-over, and then it is fading.
    const double local = LocalHighscoreSlide->Value;
    const double online = OnlineHighscoreSlide->Value;
    const THighscoreList* shown = nullptr;
    if (local > 0) {
        shown = LocalHighscores.get();
    } else if (online > 0) {
        shown = OnlineHighscores.get();
    } else {
        return 0;
    }

    SetColor(255, 255, 255);
    SetAlpha(local + online);
    SetScale(ROW_SCALE, ROW_SCALE);
    int place = 1;
    shown->List.ForEach([&](const THighscore& entry) {
        // Gold for the entry just made, or for every row when none was.
        TBitmapFont& font =
            !HighlightedEntry || HighlightedEntry.get() == &entry ? *GoldFont : *SilverFont;
        const int y = 30 + ROW_PITCH * place;
        font.Draw(std::to_string(place) + ".", 130, y, ALIGN_LEFT);
        const std::string score = std::to_string(entry.Score);
        DrawName(font, entry.Name, y, SCORE_RIGHT - font.GetWidth(score));
        font.Draw(score, SCORE_RIGHT, y, ALIGN_RIGHT);
        ++place;
    });

    // Not while the views change over: their slides add up to 1 only when one is fully in.
    if (TButton::Draw(200, BUTTON_Y, "Zurück") && local + online == 1) {
        MenuSlide->On(EaseUpperHalf);
        LocalHighscoreSlide->Off(EaseUpperHalf);
        OnlineHighscoreSlide->Off(EaseUpperHalf);
    }
    if (local > 0) {
        if (TButton::Draw(600, BUTTON_Y, "Online") && local == 1) {
            // The picture stands still while the server is asked.
            OnlineHighscores->NetLoad();
            // The slides started next begin when the exchange has ended.
            ReleaseFrameClock();
            OnlineHighscoreSlide->On(EaseUpperHalf);
            LocalHighscoreSlide->Off(EaseUpperHalf);
        }
    } else if (TButton::Draw(600, BUTTON_Y, "Lokal") && online == 1) {
        LocalHighscoreSlide->On(EaseUpperHalf);
        OnlineHighscoreSlide->Off(EaseUpperHalf);
    }
    return 0;
}

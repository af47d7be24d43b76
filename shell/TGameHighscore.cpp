#include <string>

#include "highscores/HighscoreGlobals.h"
#include "platform/Graphics.h"
#include "shell/ShellGlobals.h"
#include "shell/TGame.h"
#include "toolkit/TButton.h"
#include "toolkit/ToolkitGlobals.h"

namespace {
constexpr int ROW_PITCH = 40;
constexpr int BUTTON_Y = 520;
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
    SetScale(0.6, 0.6);
    int place = 1;
    shown->List.ForEach([&](const THighscore& entry) {
        // Gold for the entry just made, or for every row when none was.
        TBitmapFont& font =
            !HighlightedEntry || HighlightedEntry.get() == &entry ? *GoldFont : *SilverFont;
        const int y = 30 + ROW_PITCH * place;
        font.Draw(std::to_string(place) + ".", 130, y, ALIGN_LEFT);
        font.Draw(entry.Name, 200, y, ALIGN_LEFT);
        font.Draw(std::to_string(entry.Score), 670, y, ALIGN_RIGHT);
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
            OnlineHighscoreSlide->On(EaseUpperHalf);
            LocalHighscoreSlide->Off(EaseUpperHalf);
        }
    } else if (TButton::Draw(600, BUTTON_Y, "Lokal") && online == 1) {
        LocalHighscoreSlide->On(EaseUpperHalf);
        OnlineHighscoreSlide->Off(EaseUpperHalf);
    }
    return 0;
}

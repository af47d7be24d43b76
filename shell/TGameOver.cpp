#include "highscores/HighscoreGlobals.h"
#include "platform/Graphics.h"
#include "platform/KeyCodes.h"
#include "shell/ShellGlobals.h"
#include "shell/TGame.h"
#include "shell/recording/TGameRecorder.h"
#include "toolkit/TButton.h"
#include "toolkit/ToolkitGlobals.h"

namespace {
constexpr int PLAYER_NAME_MAX = 20; // characters the name entry takes
constexpr double TEXT_SCALE = 0.6;

// The game's recording goes with its entry; the entries that left the list take theirs along.
void KeepRecording(const THighscore& entry) {
    LocalRecordings->Add(entry, TGameRecorder::TakeFinished());
    LocalRecordings->Save(*LocalHighscores);
}
} // namespace

int TGame::GameOver() {
    if (GameOverSlide->Value == 0) return 0;
    SetColor(255, 255, 255);
    SetAlpha(GameOverSlide->Value);
    SetScale(TEXT_SCALE, TEXT_SCALE);
    GoldFont->Draw("Dir sind die Aufträge ausgegangen.", 400, 220, ALIGN_CENTER);
    GoldFont->Draw("Versuch's noch mal!", 400, 280, ALIGN_CENTER);

    if (TButton::Draw(400, 388, "OK") && GameOverSlide->Value == 1) {
        // A new scored game at once; the HUD never went away.
        Reset();
        GameOverSlide->Off(EaseUpperHalf);
        GameSlide->On(EaseLinear);
    } else if (UserInput->KeyHit(KEY_ESCAPE)) {
        // Back to the menu, as from a game: "OK" is not the only way on.
        MenuSlide->On(EaseUpperHalf);
        GameOverSlide->Off(EaseUpperHalf);
        HUDSlide->Off(EaseUpperHalf);
        OrdersSlide->Off(EaseUpperHalf);
    }
    return 0;
}

int TGame::GameOverHS() {
    if (GameOverHSSlide->Value == 0) return 0;
    SetColor(255, 255, 255);
    SetAlpha(GameOverHSSlide->Value);
    const int clicked = TButton::Draw(400, 388, "OK");
    // Typing counts from the first visible frame; confirming only once fully shown.
    const int entered = UserInput->Input(PlayerName, PLAYER_NAME_MAX);
    if ((entered || clicked) && GameOverHSSlide->Value == 1 && !PlayerName.empty()) {
        HighlightedEntry =
            LocalHighscores->Insert(GameScore, PlayerName, GameStartMillis, GameEndMillis);
        KeepRecording(*HighlightedEntry);
        LocalHighscoreSlide->On(EaseUpperHalf);
        GameOverHSSlide->Off(EaseUpperHalf);
        HUDSlide->Off(EaseUpperHalf);
        OrdersSlide->Off(EaseUpperHalf);
    }

    SetScale(TEXT_SCALE, TEXT_SCALE);
    GoldFont->Draw("Du hast es in die Bestenliste geschafft!", 400, 180, ALIGN_CENTER);
    GoldFont->Draw("Gib deinen Namen ein:", 400, 220, ALIGN_CENTER);
    GoldFont->Draw(PlayerName, 400, 280, ALIGN_CENTER);
    // A steady bar two pixels left of the character at the cursor; the name's left edge is
    // found as the centred drawing finds it.
    const int caret =
        398 - GoldFont->GetWidth(PlayerName) / 2 + GoldFont->GetWidth(UserInput->LeftPart());
    SetScale(0.3, 0.8);
    GoldFont->Draw("|", caret, 275, ALIGN_LEFT);
    return 0;
}

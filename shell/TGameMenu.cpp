/*
 * Draws the main menu at its slide's opacity and turns clicks into changes of screen. A button
 * only sends slides towards new ends; the other screens read those values, so they fade in while
 * the menu fades out.
 */
#include "platform/Graphics.h"
#include "platform/KeyCodes.h"
#include "platform/Program.h"
#include "shell/ShellGlobals.h"
#include "shell/TGame.h"
#include "toolkit/TButton.h"
#include "toolkit/ToolkitGlobals.h"

namespace {
constexpr int MENU_X = 400;
}

int TGame::Menu() {
    if (MenuSlide->Value == 0) return 0;
    // Escape counts from the first visible frame, while the buttons still ignore clicks.
    if (UserInput->KeyHit(KEY_ESCAPE)) EndProgram(0);

    const int grey = FadeGrey();
    SetColor(grey, grey, grey);
    SetScale(0.3, 0.3);
    SetAlpha(MenuSlide->Value);
    SilverFont->Draw("2.00", 790, 580, ALIGN_RIGHT);

    // Each button is drawn and asked before the next; clicks count only when fully shown.
    const bool shown = MenuSlide->Value == 1;
    if (TButton::Draw(MENU_X, 148, "Spielen") && shown) {
        GameSlide->On(EaseLinear);
        MenuSlide->Off(EaseUpperHalf);
        HUDSlide->On(EaseLinear);
        OrdersSlide->On(EaseLinear);
        Reset();
    }
    if (TButton::Draw(MENU_X, 228, "Üben") && shown) {
        // OrdersSlide is left alone here: while it is 0, HUD() draws the score without the orders.
        PracticeSlide->On(EaseLinear);
        MenuSlide->Off(EaseUpperHalf);
        HUDSlide->On(EaseLinear);
        Reset();
    }
    if (TButton::Draw(MENU_X, 308, "Bestenliste") && shown) {
        LocalHighscoreSlide->On(EaseUpperHalf);
        MenuSlide->Off(EaseUpperHalf);
        // With no entry highlighted, Highscore() draws each row in gold.
        HighlightedEntry = nullptr;
    }
    if (TButton::Draw(MENU_X, 388, "Beenden") && shown) {
        BlackoutSlide->On(EaseLinear);
        MenuSlide->Off(EaseLinear);
    }
    return 0;
}

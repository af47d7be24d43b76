#include <string>

#include "field/ColourTags.h"
#include "field/FieldGlobals.h"
#include "field/Street.h"
#include "highscores/HighscoreGlobals.h"
#include "platform/FrameClock.h"
#include "platform/Graphics.h"
#include "platform/KeyCodes.h"
#include "shell/ShellGlobals.h"
#include "shell/TGame.h"
#include "shell/recording/TGameRecorder.h"
#include "toolkit/ToolkitGlobals.h"

namespace {
constexpr int FRONT_REST_Y = 344; // top of the houses while the play field is fully shown
}

int TGame::Game() {
    // The world reads how far it is shown from these, never from the shell's slides.
    GameShown = GameSlide->Value;
    PracticeShown = PracticeSlide->Value;
    const double shown = FieldVisibility();
    if (shown == 0) return 0;
    SetAlpha(1);
    SetScale(1, 1);
    // In the colour the sky left: the houses darken with it. They rise and sink along a
    // half cosine as the play field is shown and hidden.
    DrawImage(FrontImage, 0, FRONT_REST_Y + GroundOffset(), 0);

    TSled::Start();
    TSmoke::Control();
    TCrater::Control();
    TGift::Control();
    TSled::Control();
    // The colour help's tags lie over every sled and under the pop-ups that rise from them;
    // the lights come first, so that their glow does not wash out their tags.
    const bool tagged = ColourTagsShown();
    if (tagged) {
        if (shown == 1) TLight::Draw();
        TGift::DrawTags();
    }
    TScore::Control();

    // The slides' values are this frame's: On and Off only set where they head.
    if (UserInput->KeyHit(KEY_ESCAPE)) {
        TGameRecorder::EndByEscape();
        MenuSlide->On(EaseUpperHalf);
        GameSlide->Off(EaseLinear);
        PracticeSlide->Off(EaseLinear);
        HUDSlide->Off(EaseLinear);
        OrdersSlide->Off(EaseLinear);
    }
    EndOfGame();

    if (shown == 1 && !tagged) TLight::Draw();
    SetBlend(BLEND_ALPHA);
    return 0;
}

int TGame::EndOfGame() {
    // Only a scored game ends, and only while fully shown: once its slide starts to fall,
    // the test does not fire again. A practice game's orders may fall below 0 unseen.
    if (OrdersLeft > 0 || GameSlide->Value != 1) return 0;
    GameEndMillis = FrameClock();
    TGameRecorder::EndByOrders();
    if (LocalHighscores->Record(GameScore)) {
        GameOverHSSlide->On(EaseUpperHalf);
    } else {
        GameOverSlide->On(EaseUpperHalf);
    }
    // The HUD stays: the final score shows behind the game-over screen.
    GameSlide->Off(EaseLinear);
    PracticeSlide->Off(EaseLinear);
    return 0;
}

int TGame::HUD() {
    if (HUDSlide->Value == 0) return 0;
    SetAlpha(HUDSlide->Value);
    SetScale(0.5, 0.5);
    TBitmapFont& scoreFont = PracticeSlide->Value > 0 ? *SilverFont : *GoldFont;
    scoreFont.Draw("Punkte: " + std::to_string(GameScore), 790, 0, ALIGN_RIGHT);
    if (OrdersSlide->Value > 0) {
        GoldFont->Draw("Aufträge: " + std::to_string(OrdersLeft), 400, 0, ALIGN_CENTER);
    }
    return 0;
}

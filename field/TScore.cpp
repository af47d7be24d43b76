/*
 * Adds points to the game total and shows them as rising, fading numbers: Create does both at
 * once, and Control then moves and draws each pop-up until its time is reached and it leaves the
 * list.
 */
#include "field/TScore.h"

#include <algorithm>
#include <string>

#include "field/FieldGlobals.h"
#include "field/Street.h"
#include "platform/Clock.h"
#include "platform/Graphics.h"
#include "toolkit/ToolkitGlobals.h"

namespace {
constexpr int32_t SCORE_LIFE = 2000;
constexpr double SCORE_FADE = 500;
constexpr double SCORE_RISE = double(0.04f); // pixels per millisecond
constexpr double SCORE_SCALE = double(0.3f);
constexpr double SCORE_LIFT = 15; // the text starts this far above the point given
} // namespace

int TScore::Reset() {
    ScoreList->Clear();
    return 0;
}

std::shared_ptr<TScore> TScore::Create(int x, double y, int score) {
    auto popup = std::make_shared<TScore>();
    ScoreList->AddLast(popup);
    popup->Time = ClockAdd(CurrentMillis, SCORE_LIFE);
    popup->x = x;
    popup->y = y - SCORE_LIFT;
    popup->Score = score;
    GameScore += score;
    return popup;
}

int TScore::Control() {
    SetColor(255, 255, 255);
    SetScale(SCORE_SCALE, SCORE_SCALE);
    ScoreList->ForEach([](TScore& popup) { popup.Draw(); });
    return 0;
}

int TScore::Draw() {
    if (ClockReached(CurrentMillis, Time)) {
        ScoreList->Remove(this);
        return 0;
    }
    // At 0.04 pixels a millisecond it climbs about 80 pixels in its 2000 ms.
    y -= SCORE_RISE * FrameMillis;
    // 250 ms left gives 0.5; above 500 ms the cap holds it at 1 before the field's visibility
    // scales it.
    const double left = double(ClockDiff(Time, CurrentMillis)) / SCORE_FADE;
    SetAlpha(std::min(1.0, left) * FieldVisibility());
    GoldFont->Draw(std::to_string(Score), x, int(y), ALIGN_CENTER);
    return 0;
}

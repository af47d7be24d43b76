/*
 * Keeps the landing marks in one shared list: Create appends a mark with its expiry time, and
 * Control draws the list, each mark removing itself once that time has passed.
 */
#include "field/TCrater.h"

#include "field/FieldGlobals.h"
#include "field/Street.h"
#include "platform/Clock.h"
#include "platform/Graphics.h"

namespace {
constexpr int32_t CRATER_LIFE = 5000;
constexpr double CRATER_FADE = 2000;
} // namespace

int TCrater::Reset() {
    MidHandleImage(CraterImage);
    CraterList->Clear();
    return 0;
}

std::shared_ptr<TCrater> TCrater::Create(int x) {
    auto crater = std::make_shared<TCrater>();
    CraterList->AddLast(crater);
    crater->Time = ClockAdd(CurrentMillis, CRATER_LIFE);
    crater->x = x;
    return crater;
}

int TCrater::Control() {
    SetColor(255, 255, 255);
    SetScale(1, 1);
    // Left displaced: the gifts, drawn next, set their own origin.
    SetOrigin(0, GroundOffset());
    CraterList->ForEach([](TCrater& crater) { crater.Draw(); });
    return 0;
}

int TCrater::Draw() {
    // 5000 ms left gives 2.5, capped to full alpha below; 1000 ms left gives 0.5.
    const double fade = double(ClockDiff(Time, CurrentMillis)) / CRATER_FADE;
    if (fade < 0) {
        // Runs inside Control's ForEach, so the list must tolerate losing the element being
        // visited.
        CraterList->Remove(this);
        return 0;
    }
    SetAlpha(fade <= 1 ? fade : 1);
    DrawImage(CraterImage, x, GROUND_Y, 0);
    return 0;
}

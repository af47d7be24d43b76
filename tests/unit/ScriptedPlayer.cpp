/*
 * Looks ahead by stepping the fall of a loaded sled's gift and comparing the landing point with
 * the houses' lights. The first sled worth clicking becomes the target. Act only queues input, so
 * the game handles the release itself.
 */
#include "ScriptedPlayer.h"

#include "field/FieldGlobals.h"
#include "field/Street.h"
#include "platform/Events.h"
#include "platform/headless/Headless.h"

double PredictedLandingX(double giftX, double giftY, double xSpeed, int32_t frameMillis) {
    double x = giftX + xSpeed * frameMillis;
    double y = giftY, ySpeed = 0;
    // Speed grows before position in each step. frameMillis must be positive, or y never passes
    // the ground.
    while (y <= GROUND_Y) {
        ySpeed += double(0.0002f) * frameMillis;
        x += xSpeed * frameMillis;
        y += ySpeed * frameMillis;
    }
    return x;
}

namespace {

bool WouldScore(const TGift& gift, double landingX) {
    for (int house = 0; house < HOUSE_COUNT; ++house) {
        // Ten pixels at either side of a house don't count.
        if (landingX >= HouseLeft(house) + 10 && landingX < HouseLeft(house) + HOUSE_SPAN - 10 &&
            Lights[size_t(house)].Color == gift.Color) {
            return true;
        }
    }
    return false;
}

} // namespace

void ScriptedPlayer::Act(int32_t frameMillis) {
    TSled* target = nullptr;
    SledList->ForEach([&](TSled& sled) {
        if (target || !sled.Gift) return;
        const double nextX = sled.x + sled.Speed * frameMillis;
        if (nextX < 0 || nextX > 800 - 64) return; // only where it can be seen
        const TGift& gift = *sled.Gift;
        const double landing = PredictedLandingX(gift.x, gift.y, gift.xSpeed, frameMillis);
        if (WouldScore(gift, landing)) {
            // Chances counts looks, not sleds: one sled can count again next frame. With MissEvery
            // 3, looks 3, 6 and 9 click.
            target = &sled;
        } else if (MissEvery > 0 && landing > 0 && landing < 800 && ++Chances % MissEvery == 0) {
            target = &sled;
        }
    });
    if (!target) return;
    // Aims where the sled will be: x 300 at 0.1 px/ms over 10 ms gives 301, plus 32.
    const double nextX = target->x + target->Speed * frameMillis;
    const int x = int(nextX) + 32, y = TrackTop(target->Track) + 16;
    if (Finger) {
        Headless::QueueTouchDown(0, x, y);
        Headless::QueueTouchUp(0, x, y);
    } else {
        Headless::QueueMouseMove(x, y);
        Headless::QueueMouseDown(MOUSE_LEFT);
        Headless::QueueMouseUp(MOUSE_LEFT);
    }
    ++Clicks;
}

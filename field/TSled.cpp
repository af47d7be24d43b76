#include "field/TSled.h"

#include <algorithm>
#include <cmath>

#include "audio/TMusic.h"
#include "field/FieldGlobals.h"
#include "field/Street.h"
#include "field/TGift.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Graphics.h"
#include "platform/Random.h"
#include "toolkit/ToolkitGlobals.h"

namespace {

constexpr int32_t LAUNCH_INTERVAL = 2000;
constexpr int MAX_SLEDS = 4; // so one track is always free
constexpr int SLED_WIDTH = 64;
constexpr int SLED_HEIGHT = 32;
constexpr int SLED_CELLS = 6;
constexpr double ENTER_LEFT = -64;
constexpr double ENTER_RIGHT = 800;
// The speed formula's constants are single-precision values used in double arithmetic.
constexpr double SPEED_PER_GIFT = double(7.2f);
constexpr double SPEED_SPREAD = double(1.7f);
constexpr double EMPTY_ACCELERATION = double(0.00005f); // px/ms per ms, once the gift is gone

double Sign(double value) {
    return value < 0 ? -1 : 1;
}

// A finger's press of this frame counts for the loaded sled it lands nearest to within its
// margin; the sleds' Draw find it, Control releases its gift once all have moved.
TSled* Touched = nullptr;
double TouchedDistance = 0;

} // namespace

int TSled::Reset() {
    SledNextMillis = ClockAdd(CurrentMillis, LAUNCH_INTERVAL);
    SledList->Clear();
    TrackUsed = {};
    SledCount = 0;
    return 0;
}

int TSled::Start() {
    if (!ClockReached(CurrentMillis, SledNextMillis)) return 0;
    // From the last due time, not the clock: a skipped launch waits a whole interval.
    SledNextMillis = ClockAdd(SledNextMillis, LAUNCH_INTERVAL);
    if (SledCount >= MAX_SLEDS) return 0;

    int track = 0;
    do {
        track = Rand(0, TRACK_COUNT - 1);
    } while (TrackUsed[size_t(track)] != 0);
    TSled& sled = Launch(track);

    // Each gift handed out makes the next sleds faster: the game's only rise in difficulty.
    const double spread = Rnd(1, SPEED_SPREAD);
    sled.Speed = (19 + SPEED_PER_GIFT * std::sqrt(GiftsLoaded + 33)) * spread / 1000;
    if (Rand(0, 1) == 1) {
        sled.x = ENTER_LEFT;
    } else {
        sled.x = ENTER_RIGHT;
        sled.Speed *= -1;
    }
    // Last: the gift copies the sled's speed, track and position.
    sled.Gift = TGift::Create(sled).get();
    return 0;
}

TSled& TSled::Launch(int track) {
    auto sled = std::make_shared<TSled>();
    SledList->AddLast(sled);
    ++SledCount;
    TrackUsed[size_t(track)] = 1;
    sled->Track = track;
    sled->FrameTime = CurrentMillis;
    return *sled;
}

int TSled::Control() {
    Touched = nullptr;
    SledList->ForEach([](TSled& sled) { sled.Draw(); });
    if (Touched) Touched->Release();
    return 0;
}

double TSled::DistanceTo(int pointX, int pointY) const {
    const int top = TrackTop(Track);
    const double dx = pointX < x ? x - pointX : std::max(0.0, pointX - (x + SLED_WIDTH));
    const double dy = std::max({0, top - pointY, pointY - (top + SLED_HEIGHT)});
    // Not std::hypot: the library's may round otherwise on another build, and a replay of a
    // finger's tap must judge it as the game did. Products, a sum and sqrt round exactly.
    return std::sqrt(dx * dx + dy * dy);
}

void TSled::Release() {
    Gift->Sled = nullptr;
    Gift = nullptr;
    TMusic::Drop();
}

int TSled::Draw() {
    if (!Gift) Speed += Sign(Speed) * EMPTY_ACCELERATION * FrameMillis;
    x += Speed * FrameMillis;

    if (x < ENTER_LEFT || x > ENTER_RIGHT) {
        SledList->Remove(this);
        --SledCount;
        TrackUsed[size_t(Track)] = 0;
        if (Gift) {
            // Carried away: no crater, no points, no order lost.
            Gift->Sled = nullptr;
            GiftList->Remove(Gift);
            Gift = nullptr;
        }
        // The rest of this frame draws it off screen: harmless.
    }

    const int mouseX = UserInput->MouseX();
    const int mouseY = UserInput->MouseY();
    const int top = TrackTop(Track);
    if (UserInput->MouseHit(MOUSE_LEFT) && Gift) {
        if (UserInput->PressKind() == POINTER_TOUCH) {
            const double distance = DistanceTo(mouseX, mouseY);
            if (distance <= UserInput->PressMargin() && (!Touched || distance < TouchedDistance)) {
                Touched = this;
                TouchedDistance = distance;
            }
        } else if (mouseX >= x && mouseX < x + SLED_WIDTH && mouseY >= top &&
                   mouseY < top + SLED_HEIGHT) {
            // The click is not consumed, but tracks lie further apart than a sled is tall.
            Release();
        }
    }

    if (ClockReached(CurrentMillis, FrameTime)) {
        // 15 ms plus the time the sled needs for 4 pixels; truncated as a whole, wrapping.
        const double due = double(FrameTime) + 15 + 4 / std::fabs(Speed);
        FrameTime = int32_t(uint32_t(int64_t(due)));
        Frame = (Frame + 1) % SLED_CELLS;
    }

    // Mirrored about the left edge when flying left, so the picture covers x to x + 64.
    SetScale(Sign(Speed), 1);
    SetColor(255, 255, 255);
    SetAlpha(FieldVisibility());
    DrawImage(SledImage, Speed < 0 ? x + SLED_WIDTH : x, top, Frame);
    return 0;
}

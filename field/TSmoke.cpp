#include "field/TSmoke.h"

#include <cmath>
#include <memory>

#include "field/FieldGlobals.h"
#include "field/Street.h"
#include "platform/Clock.h"
#include "platform/Degrees.h"
#include "platform/Graphics.h"
#include "platform/Random.h"

namespace {

constexpr int32_t SMOKE_INTERVAL = 200; // per marked chimney
// Motion per frame, not per millisecond; single-precision values used in double arithmetic.
constexpr double DRIFT_PER_DEGREE = double(0.01f);
constexpr double RISE = double(0.2f);
constexpr double START_SIZE = double(0.2f); // also half the peak alpha

} // namespace

int TSmoke::Init() {
    MidHandleImage(SmokeImage);
    return 0;
}

int TSmoke::Emit(int x, int y) {
    // The puff's random numbers are drawn whether it is shown or not: the sleds and gifts
    // that draw after it depend on them. Nothing else of a puff touches the game, so a replay
    // that draws nothing keeps none.
    const int angle = Rand(0, 359);
    const double rotation = Rnd(-2, 2);
    const int frame = Rand(0, 3);
    if (DrawingDiscarded()) return 0;
    auto puff = std::make_shared<TSmoke>();
    SmokeList->AddLast(puff);
    puff->x = x;
    puff->y = y;
    puff->Angle = angle;
    puff->Rotation = rotation;
    puff->Frame = frame;
    puff->Time = CurrentMillis;
    return 0;
}

int TSmoke::Control() {
    for (int house = 0; house < HOUSE_COUNT; ++house) {
        const size_t i = size_t(house);
        // Timed from the emission: an unmarked chimney keeps its old time and smokes at
        // once when it is marked again.
        if (Lights[i].Bonus == 1 && ClockReached(CurrentMillis, SmokeNextMillis[i])) {
            SmokeNextMillis[i] = ClockAdd(CurrentMillis, SMOKE_INTERVAL);
            Emit(ChimneyX[i], ChimneyY[i]);
        }
    }
    SmokeList->ForEach([](TSmoke& puff) { puff.Draw(); });
    SetRotation(0);
    SetOrigin(0, 0);
    return 0;
}

int TSmoke::Draw() {
    if (ClockReached(CurrentMillis, ClockAdd(Time, LIFE))) {
        SmokeList->Remove(this);
        return 0;
    }
    x += Rotation * DRIFT_PER_DEGREE;
    y -= RISE;
    Angle += Rotation;

    const double life = double(ClockDiff(CurrentMillis, Time)) / LIFE;
    SetOrigin(0, GroundOffset()); // the chimneys sink with the front layer
    SetColor(66, 71, 170);        // a dark blue
    SetScale(START_SIZE + life, START_SIZE + life);
    // 0 at both ends of the life, 0.4 at a quarter of it.
    SetAlpha(START_SIZE - START_SIZE * Cos(360 * std::pow(life, 0.5)));
    SetRotation(Angle);
    DrawImage(SmokeImage, x, y, Frame);
    return 0;
}

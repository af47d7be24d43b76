/*
 * Builds a crowded scene in the game's global lists by calling the objects' own creators, then
 * overwriting positions, speeds and ages. Fill resets the game before adding anything. It neither
 * opens the game nor switches slides, so a caller does that first.
 */
#include "bench/BusyWorld.h"

#include <memory>

#include "field/FieldGlobals.h"
#include "field/Street.h"
#include "platform/Clock.h"
#include "shell/ShellGlobals.h"
#include "shell/Startup.h"
#include "shell/TGame.h"

namespace BusyWorld {

namespace {

constexpr int PUFFS = 100;

void AddSled(double x, double speed, int track) {
    TSled& sled = TSled::Launch(track);
    sled.x = x;
    sled.Speed = speed;
    sled.Gift = TGift::Create(sled).get();
}

// A gift released from a sled on the lowest track a moment ago.
void AddFallingGift(double x, double speed, double fallSpeed) {
    // Serves only as Create's argument and dies on return, so the gift's Sled is cleared below to
    // leave no dangling pointer.
    TSled sled;
    sled.x = x;
    sled.Speed = speed;
    sled.Track = TRACK_COUNT - 1;
    TGift& gift = *TGift::Create(sled);
    gift.Sled = nullptr;
    gift.ySpeed = fallSpeed;
}

// A puff as old as given, risen as far as a puff rises in that time at 100 frames a second.
void AddPuff(int chimney, int32_t age) {
    // Relies on Emit appending, as Last() must be the new puff. Age 500 backdates it 500 ms and
    // lifts it 10 pixels.
    const size_t i = size_t(chimney);
    TSmoke::Emit(ChimneyX[i], ChimneyY[i]);
    TSmoke& puff = *SmokeList->Last();
    puff.Time = ClockAdd(CurrentMillis, -age);
    puff.y -= 0.2 * age / 10;
}

} // namespace

void StartPractice() {
    PracticeSlide->On(EaseLinear);
    MenuSlide->Off(EaseUpperHalf);
    HUDSlide->On(EaseLinear);
    TGame::Reset();
}

void OpenPracticeInRealTime() {
    Startup();
    TGame::Open();
    StartPractice();
    const int32_t start = MilliSecs();
    while (ClockDiff(MilliSecs(), start) < 1700) TGame::Frame();
}

// Smoke already in the list counts towards PUFFS; sleds start at x 120, 280, 440 and 600,
// alternating direction.
void Fill() {
    TGame::Reset();
    for (int i = 0; i < 4; ++i) AddSled(120 + 160 * i, i % 2 ? -0.08 : 0.08, i);
    for (int i = 0; i < 4; ++i) AddFallingGift(180 + 130 * i, i % 2 ? 0.07 : -0.07, 0.03 * i);
    for (int i = 0; i < 30; ++i) TCrater::Create(125 + 19 * i);
    for (int i = 0; i < 10; ++i) TScore::Create(150 + 55 * i, GROUND_Y, 40 + 13 * i);
    for (int k = 0; SmokeList->Count() < PUFFS; ++k) {
        AddPuff(k % HOUSE_COUNT, (k * 37) % TSmoke::LIFE);
    }
}

// Values fill TCensus by position, so keep its field order.
TCensus Count() {
    return {SledList->Count(), GiftList->Count(), SmokeList->Count(), CraterList->Count(),
            ScoreList->Count()};
}

} // namespace BusyWorld

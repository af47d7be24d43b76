// The input state: raw counters from the hook, the per-frame snapshot, auto-repeat and the
// character buffer.
#include <gtest/gtest.h>

#include "platform/KeyCodes.h"
#include "platform/headless/Headless.h"
#include "toolkit/TInputEx.h"

namespace {

// A fresh platform first, so that the input object's hook is the only one.
struct FreshPlatform {
    FreshPlatform() { Headless::Reset(); }
};

class InputTest : public testing::Test {
  protected:
    // Members are built in declaration order, so the platform is reset before Input exists; with
    // the two swapped, the reset would come after Input had been set up.
    FreshPlatform Platform;
    TInput Input;
};

// Queues one event. The tests look at its effect after the next Input.Update. The position is
// given just for mouse moves and stays 0 otherwise.
void Send(int id, int data, int x = 0, int y = 0) {
    TEvent event;
    event.id = id;
    event.data = data;
    event.x = x;
    event.y = y;
    Headless::QueueEvent(event);
}

} // namespace

// All rows use the same Input, one after the other. Row 2 leaves key 65 down, and row 3 sends
// nothing and expects 0, so FlushKeys has to forget held keys as well as counters.
TEST_F(InputTest, KeyCountersBetweenTwoUpdates) {
    struct Case {
        const char* Name;
        std::vector<int> Events; // +code press, -code release
        int Hit, Up, Down, Trigger;
    };
    const Case cases[] = {
        {"press and release", {+65, -65}, 1, 1, 0, 1},
        {"press, release, press", {+65, -65, +65}, 2, 1, 1, 2},
        {"held from before", {}, 0, 0, 0, 0},
        {"release only", {-65}, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Input.FlushKeys();
        for (int event : c.Events)
            Send(event > 0 ? EVENT_KEYDOWN : EVENT_KEYUP, event > 0 ? event : -event);
        // The clock reads 1000 in each row, so no auto-repeat can fall due and the trigger count
        // equals the hit count.
        Input.Update(1000);
        EXPECT_EQ(Input.KeyHit(65), c.Hit);
        EXPECT_EQ(Input.KeyUp(65), c.Up);
        EXPECT_EQ(Input.KeyDown(65), c.Down);
        EXPECT_EQ(Input.KeyTrigger(65), c.Trigger);
    }
}

// The press itself triggers at 10000. The first repeat is due at 10500 and the next at 10540.
TEST_F(InputTest, HeldKeyRepeatsAfterHalfASecondThenEveryFortyMilliseconds) {
    Send(EVENT_KEYDOWN, KEY_LEFT);
    Input.Update(10000);
    EXPECT_EQ(Input.KeyTrigger(KEY_LEFT), 1);
    int repeats = 0;
    // Runs 49 frames, 10010 to 10490, all short of the half second.
    for (int32_t now = 10010; now < 10500; now += 10) {
        Input.Update(now);
        repeats += Input.KeyTrigger(KEY_LEFT);
    }
    EXPECT_EQ(repeats, 0);
    // From 500 ms on: one repeat in every fourth frame.
    std::vector<int> pattern;
    // Eight frames, 10500 to 10570: those at 10500 and 10540 trigger, the six between and after
    // them do not.
    for (int32_t now = 10500; now < 10580; now += 10) {
        Input.Update(now);
        pattern.push_back(Input.KeyTrigger(KEY_LEFT));
    }
    EXPECT_EQ(pattern, (std::vector<int>{1, 0, 0, 0, 1, 0, 0, 0}));
}

// A repeat due exactly at the time of the update counts, which makes 2700 the sixth. Repeats add
// to KeyTrigger but not to KeyHit, which reports real presses.
TEST_F(InputTest, LateFrameReportsEveryRepeatThatFellDue) {
    Send(EVENT_KEYDOWN, KEY_DELETE);
    Input.Update(2000);
    Input.Update(2700); // 2500, 2540, ..., 2700
    EXPECT_EQ(Input.KeyTrigger(KEY_DELETE), 6);
    EXPECT_EQ(Input.KeyHit(KEY_DELETE), 0);
}

// The press is at INT32_MAX - 100, so its repeat is due past the largest value, at INT32_MIN +
// 399. Comparing the two times as plain signed numbers would make INT32_MAX - 50 look later than
// that and fire a repeat 450 ms early; the second update rules this out.
TEST_F(InputTest, RepeatTimingSurvivesTheClockWrap) {
    Send(EVENT_KEYDOWN, KEY_RIGHT);
    Input.Update(INT32_MAX - 100);
    Input.Update(INT32_MAX - 50);
    EXPECT_EQ(Input.KeyTrigger(KEY_RIGHT), 0);
    Input.Update(INT32_MIN + 399); // exactly 500 ms after the press
    EXPECT_EQ(Input.KeyTrigger(KEY_RIGHT), 1);
}

// The codes run from 32 to 121, so none of them can be mistaken for the 0 that GetChar returns
// when the buffer is empty. Of the 300 characters the last 45 are dropped, and the older ones are
// not overwritten.
TEST_F(InputTest, CharacterBufferKeepsTheFirst255InOrder) {
    EXPECT_EQ(Input.GetChar(), 0);
    for (int i = 0; i < 300; ++i) Send(EVENT_KEYCHAR, 32 + i % 90);
    Input.Update(0);
    for (int i = 0; i < 255; ++i) ASSERT_EQ(Input.GetChar(), 32 + i % 90) << i;
    EXPECT_EQ(Input.GetChar(), 0);
}

TEST_F(InputTest, CharactersAboveByteRangeKeepTheirLowEightBits) {
    Send(EVENT_KEYCHAR, 0x20AC); // the euro sign
    Send(EVENT_KEYCHAR, 228);    // ä
    Input.Update(0);
    // 0x20AC cut to its low byte is 0xAC, which is 172.
    EXPECT_EQ(Input.GetChar(), 172);
    EXPECT_EQ(Input.GetChar(), 228);
}

TEST_F(InputTest, MouseSnapshotAndSpeed) {
    Send(EVENT_MOUSEMOVE, 0, 100, 50);
    // Carries the position 0, 0, yet MouseX stays 100 below: a button event does not move the
    // pointer.
    Send(EVENT_MOUSEDOWN, MOUSE_LEFT);
    Send(EVENT_MOUSEWHEEL, 2);
    Input.Update(0);
    EXPECT_EQ(Input.MouseX(), 100);
    EXPECT_EQ(Input.MouseY(), 50);
    EXPECT_EQ(Input.MouseXSpeed(), 100);
    EXPECT_EQ(Input.MouseZ(), 2);
    EXPECT_EQ(Input.MouseHit(MOUSE_LEFT), 1);
    EXPECT_EQ(Input.MouseDown(MOUSE_LEFT), 1);
    // Speeds are differences between two snapshots and hits are counted per update, so both drop
    // to 0 here, while the button state lasts until a release.
    Input.Update(10); // held, not moved
    EXPECT_EQ(Input.MouseXSpeed(), 0);
    EXPECT_EQ(Input.MouseZSpeed(), 0);
    EXPECT_EQ(Input.MouseHit(MOUSE_LEFT), 0);
    EXPECT_EQ(Input.MouseDown(MOUSE_LEFT), 1);
}

TEST_F(InputTest, SuspendClearsHeldStatesButKeepsTypedCharacters) {
    Send(EVENT_KEYDOWN, KEY_ENTER);
    Send(EVENT_MOUSEDOWN, MOUSE_LEFT);
    Send(EVENT_KEYCHAR, 'x');
    Input.Update(0);
    Send(EVENT_APPSUSPEND, 0);
    Input.Update(10);
    EXPECT_EQ(Input.KeyDown(KEY_ENTER), 0);
    // Clearing a held key is not reported as a release.
    EXPECT_EQ(Input.KeyUp(KEY_ENTER), 0);
    EXPECT_EQ(Input.MouseDown(MOUSE_LEFT), 0);
    EXPECT_EQ(Input.AppSuspended(), 1);
    EXPECT_EQ(Input.GetChar(), 'x');
    Send(EVENT_APPRESUME, 0);
    Input.Update(20);
    EXPECT_EQ(Input.AppSuspended(), 0);
    EXPECT_EQ(Input.KeyDown(KEY_ENTER), 0); // resuming restores nothing
}

TEST_F(InputTest, CodesOutsideTheTablesAreIgnored) {
    for (int code : {255, 256, 1000, -1, -200}) {
        Send(EVENT_KEYDOWN, code);
        Send(EVENT_MOUSEDOWN, code);
    }
    Send(EVENT_MOUSEDOWN, 4);
    Send(0x999, 7);
    Input.Update(0);
    for (int code : {255, 256, 1000, -1}) {
        EXPECT_EQ(Input.KeyHit(code), 0);
        EXPECT_EQ(Input.KeyTrigger(code), 0);
        EXPECT_EQ(Input.MouseHit(code), 0);
    }
    EXPECT_EQ(Input.MouseHit(4), 0);
    // The neighbours inside the tables must stay untouched too: a code that was clamped or wrapped
    // instead of ignored could show up here, as 256 cut to a byte gives 0.
    EXPECT_EQ(Input.KeyHit(254), 0);
    EXPECT_EQ(Input.MouseHit(0), 0);
}

TEST_F(InputTest, TerminateStaysSet) {
    Send(EVENT_APPTERMINATE, 0);
    Input.Update(0);
    // A second update without events would clear a per-frame counter; this flag has to outlast it.
    Input.Update(10);
    EXPECT_EQ(Input.AppTerminate(), 1);
}

TEST_F(InputTest, KeyRepeatEventsOfTheSystemAreIgnored) {
    Send(EVENT_KEYDOWN, 65);
    Input.Update(0);
    Send(EVENT_KEYREPEAT, 65);
    Send(EVENT_KEYREPEAT, 65);
    // Just 10 ms after the press no timed repeat is due, so a trigger here could come from nothing
    // but the two system events.
    Input.Update(10);
    EXPECT_EQ(Input.KeyHit(65), 0);
    EXPECT_EQ(Input.KeyTrigger(65), 0);
    EXPECT_EQ(Input.KeyDown(65), 1);
}

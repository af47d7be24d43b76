// Slides: values that move to 0 or 1 over 1500 ms along an easing curve.
#include <gtest/gtest.h>

#include "platform/headless/Headless.h"
#include "toolkit/TSlide.h"
#include "toolkit/ToolkitGlobals.h"

namespace {

struct SlideCase {
    const char* Name;
    double Start;
    bool TurnOn;
    TEaseFunction Ease;
    std::vector<std::pair<int32_t, double>> Expected; // (ms after the switch, value)
};

} // namespace

// The easing is applied to a linear position that covers the rest of the way in 1500 ms, whatever
// the start. EaseUpperHalf turns p into 2p - 1, or 0 below one half: on from 0, 1125 ms give p =
// 0.75 and the value 0.5; on from 0.6 it begins at 0.2.
TEST(Slide, FollowsItsEasingCurve) {
    const SlideCase cases[] = {
        {"linear off from 1",
         1,
         false,
         EaseLinear,
         {{0, 1}, {750, 0.5}, {1499, 1.0 / 1500}, {1500, 0}, {5000, 0}}},
        {"linear on from 0", 0, true, EaseLinear, {{375, 0.25}, {1500, 1}, {1600, 1}}},
        {"upper half on from 0",
         0,
         true,
         EaseUpperHalf,
         {{0, 0}, {750, 0}, {1125, 0.5}, {1500, 1}, {2000, 1}}},
        {"upper half off from 1", 1, false, EaseUpperHalf, {{375, 0.5}, {750, 0}, {1000, 0}}},
        {"linear on from half way takes 1500 ms", 0.5, true, EaseLinear, {{750, 0.75}, {1500, 1}}},
        {"upper half on restarts from 0.6", 0.6, true, EaseUpperHalf, {{0, 0.2}}},
        {"upper half off below 0.5 drops at once", 0.4, false, EaseUpperHalf, {{0, 0}}},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Headless::Reset(10000);
        TSlide slide;
        slide.Value = c.Start;
        c.TurnOn ? slide.On(c.Ease) : slide.Off(c.Ease);
        // One slide runs through all its entries, so they are listed by ascending time; once at
        // rest it would ignore an earlier one.
        for (const auto& [elapsed, value] : c.Expected) {
            Headless::SetClock(10000 + elapsed);
            slide.Control();
            EXPECT_NEAR(slide.Value, value, 1e-12) << "at " << elapsed << " ms";
        }
    }
}

TEST(Slide, ComesToRestExactlyOnItsTarget) {
    Headless::Reset(0);
    TSlide slide;
    slide.On(EaseLinear);
    Headless::SetClock(1700);
    slide.Control();
    // Compared exactly, because a slide rests only when Value equals NewValue; a rounding error
    // left over would keep it running.
    EXPECT_EQ(slide.Value, 1.0);
    EXPECT_EQ(slide.Value, slide.NewValue);
    // At rest it no longer reads the clock: even a clock far in the past changes nothing.
    Headless::SetClock(-100000);
    slide.Control();
    EXPECT_EQ(slide.Value, 1.0);
}

TEST(Slide, TurningOnAtOneStaysAtRest) {
    Headless::Reset(0);
    TSlide slide;
    slide.Value = 1;
    slide.On(EaseLinear);
    Headless::SetClock(10);
    slide.Control();
    EXPECT_EQ(slide.Value, 1.0);
    EXPECT_EQ(slide.PreValue, 0.0); // Control returned before computing anything
}

TEST(Slide, EasingThatGivesNoNumberClampsToZero) {
    Headless::Reset(0);
    TSlide slide;
    // Every ordered comparison with NaN is false, so a clamp that only tests for below 0 and above
    // 1 would let it through.
    slide.On([](double) { return std::numeric_limits<double>::quiet_NaN(); });
    Headless::SetClock(10);
    slide.Control();
    EXPECT_EQ(slide.Value, 0.0);
}

TEST(Slide, ElapsedTimeSurvivesTheClockWrap) {
    Headless::Reset(INT32_MAX - 100);
    TSlide slide;
    slide.On(EaseLinear);
    // 100 ms up to INT32_MAX, 1 across the wrap and 649 more make 750. Plain signed subtraction of
    // the two times would overflow, which is undefined.
    Headless::SetClock(INT32_MIN + 649); // 750 ms later
    slide.Control();
    EXPECT_DOUBLE_EQ(slide.Value, 0.5);
}

TEST(Slide, NewSlidesJoinTheListInOrder) {
    // New appends to this global list, so the list must exist first.
    SlideList = std::make_unique<TList<TSlide>>();
    TSlide* first = TSlide::New();
    TSlide* second = TSlide::New();
    ASSERT_EQ(SlideList->Count(), 2);
    EXPECT_EQ(SlideList->First().get(), first);
    EXPECT_EQ(SlideList->Last().get(), second);
    // Leaves the global empty for tests that follow in the same process.
    SlideList.reset();
}

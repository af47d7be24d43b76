// A busy frame of a practice game through the real renderer: two hundred quads of a dozen
// pictures still reach the GL in a handful of draw calls, one for each change of texture page,
// blend mode or sampler along the drawing order (ten here: sky, score line, the houses' opaque
// and transparent pieces, smoke, landing marks, gifts with sleds and pop-ups, lights, sound
// control, pointer).
#include <gtest/gtest.h>

#include <cstdio>

#include "bench/BusyWorld.h"
#include "platform/gl/TGlRenderer.h"
#include "shell/TGame.h"

TEST(BusyFrame, ABusyGameFrameTakesAHandfulOfDrawCalls) {
    // The play field rises in real time here: frames as fast as they come.
    BusyWorld::OpenPracticeInRealTime();
    BusyWorld::Fill();
    TGame::Frame();
    TGame::Frame();
    const TGlRenderer* renderer = CurrentRenderer();
    ASSERT_NE(renderer, nullptr);
    const int calls = renderer->DrawCallsLastFrame();
    std::printf("a busy game frame: %d quads in %d draw calls\n", renderer->QuadsLastFrame(),
                calls);
    RecordProperty("draw_calls", calls);
    // The frame is as busy as it should be: 190 quads, with the houses and lights in pieces.
    EXPECT_GE(renderer->QuadsLastFrame(), 180);
    EXPECT_LE(calls, 12);
}

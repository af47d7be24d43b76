// The lights: colours, marks, the pattern bonus and their drawing.
#include <gtest/gtest.h>

#include "PlayField.h"
#include "field/FieldGlobals.h"
#include "platform/Graphics.h"
#include "platform/Random.h"

using namespace PlayField;

namespace {
// Colour numbers as TLight::Color holds them, 0 to 5. The drawing test at the end ties five of
// them to their red, green and blue parts.
constexpr int R = 0, Y = 1, G = 2, C = 3, B = 4, M = 5;
}

// A pattern pays when all five lights are marked and the colours read the same from both ends; how
// much depends on how the three distinct positions, end, second and centre, relate. With one mark
// missing, the alternating row pays 0 instead of 50.
TEST(Lights, PatternsPayByTheirShapeAndClearTheMarks) {
    struct Case {
        const char* Name;
        std::array<int, 5> Colors;
        std::array<int, 5> Marks;
        int Value;
        bool MarksCleared;
    };
    const Case cases[] = {
        {"five alike", {R, R, R, R, R}, {1, 1, 1, 1, 1}, 100, true},
        {"alternating", {R, Y, R, Y, R}, {1, 1, 1, 1, 1}, 50, true},
        {"odd centre", {R, R, Y, R, R}, {1, 1, 1, 1, 1}, 20, true},
        {"odd ends", {R, Y, Y, Y, R}, {1, 1, 1, 1, 1}, 20, true},
        {"three colours mirrored", {R, Y, G, Y, R}, {1, 1, 1, 1, 1}, 10, true},
        {"mirrored, one unmarked", {R, Y, R, Y, R}, {1, 1, 1, 0, 1}, 0, false},
        {"not mirrored", {R, Y, G, B, R}, {1, 1, 1, 1, 1}, 0, false},
        {"ends differ", {C, Y, Y, Y, M}, {1, 1, 1, 1, 1}, 0, false},
        {"centre pair differs", {R, Y, R, G, R}, {1, 1, 1, 1, 1}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Lights is shared by all tests, so each row sets all five colours and marks and depends
        // on nothing left behind.
        for (size_t i = 0; i < 5; ++i) {
            Lights[i].Color = c.Colors[i];
            Lights[i].Bonus = c.Marks[i];
        }
        EXPECT_EQ(TLight::Patterns(), c.Value);
        // A call that pays nothing must leave the marks as they were, including the single 0 among
        // ones, so that the pattern can still be completed.
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(Lights[i].Bonus, c.MarksCleared ? 0 : c.Marks[i]) << "light " << i;
            EXPECT_EQ(Lights[i].Color, c.Colors[i]) << "colours never change here";
        }
    }
}

TEST(Lights, ChangeTakesEachOtherColourAndMarks) {
    // The fixed seed makes the draws, and with them the counts below, the same in each run.
    SeedRnd(7);
    for (int from = 0; from < 6; ++from) {
        std::array<int, 6> seen{};
        for (int i = 0; i < 600; ++i) {
            // Change overwrites both values, so they are put back before each of the 600 draws.
            Lights[0].Color = from;
            Lights[0].Bonus = 0;
            Lights[0].Change();
            ASSERT_NE(Lights[0].Color, from);
            ASSERT_EQ(Lights[0].Bonus, 1);
            ++seen[size_t(Lights[0].Color)];
        }
        for (int to = 0; to < 6; ++to) {
            if (to != from) {
                // Five colours share 600 draws, about 120 each; half of that is demanded, which a
                // missing or badly favoured colour would fail.
                EXPECT_GT(seen[size_t(to)], 60) << from << " to " << to;
            }
        }
    }
}

TEST(Lights, ResetGivesEveryLightAColourAndTheMark) {
    SeedRnd(11);
    std::array<int, 6> seen{};
    for (int game = 0; game < 200; ++game) {
        // Starts with the marks off, so that the 1 found below must come from Reset.
        SetLights({0, 0, 0, 0, 0}, 0);
        TLight::Reset();
        for (const TLight& light : Lights) {
            EXPECT_EQ(light.Bonus, 1);
            ASSERT_GE(light.Color, 0);
            ASSERT_LE(light.Color, 5);
            ++seen[size_t(light.Color)];
        }
    }
    // 200 games with five lights make 1000 draws, about 167 for each of the six colours.
    for (int count : seen) EXPECT_GT(count, 100); // every colour, the old one included
}

TEST(Lights, IsOnLooksOnlyBetweenItsBounds) {
    SetLights({R, Y, G, C, B});
    struct Case {
        int Color, First, Last, On;
    };
    // Both bounds belong to the range: 2..2 still finds the light at 2. With the first bound above
    // the last, as in 3..2, the range is empty and the answer 0.
    const Case cases[] = {
        {R, 0, 3, 1}, {R, 1, 4, 0}, {B, 1, 4, 1}, {B, 0, 3, 0},
        {G, 2, 2, 1}, {G, 3, 2, 0}, {M, 0, 4, 0},
    };
    for (Case c : cases) {
        EXPECT_EQ(TLight::IsOn(c.Color, c.First, c.Last), c.On)
            << c.Color << " in " << c.First << ".." << c.Last;
    }
}

TEST(Lights, DrawnAddedInTheirColoursOnlyWhileTheGameIsFullyIn) {
    Replay replay;
    StartGame(replay);
    // Sets known colours before the last frame in which the lights must still be missing; they are
    // then in place for the frame that shows them.
    replay.Before(FULLY_IN - 1, [] { SetLights({R, Y, G, C, M}); });
    replay.After(FULLY_IN - 1, [] {
        EXPECT_TRUE(DrawsOf(Headless::LastFrame(), "grafiken/Lichter.png").empty());
    });
    replay.After(FULLY_IN, [] {
        const std::vector<TDrawCommand> lights =
            DrawsOf(Headless::LastFrame(), "grafiken/Lichter.png");
        // Stops here on a wrong count, since the loop below indexes five entries.
        ASSERT_EQ(lights.size(), 5u);
        // Read by column, one light each: the second is 255, 255, 0, which is yellow, and the
        // fourth 0, 255, 255, which is cyan.
        const int reds[] = {255, 255, 0, 0, 255}, greens[] = {0, 255, 255, 255, 0},
                  blues[] = {0, 0, 0, 255, 255};
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(lights[i].Frame, int(i));
            // The lights stand 120 apart, at 80, 200, 320, 440 and 560.
            EXPECT_EQ(lights[i].X, 80 + 120 * int(i));
            EXPECT_EQ(lights[i].Y, 449);
            EXPECT_EQ(lights[i].Blend, BLEND_LIGHT);
            EXPECT_EQ(lights[i].Alpha, 1);
            EXPECT_EQ(lights[i].OriginY, 0);
            EXPECT_EQ(lights[i].Red, reds[i]);
            EXPECT_EQ(lights[i].Green, greens[i]);
            EXPECT_EQ(lights[i].Blue, blues[i]);
        }
        EXPECT_EQ(GetBlend(), BLEND_ALPHA); // the standing mode again for what follows
        // Nothing of the game is drawn after the lights but the sound control and pointer.
        EXPECT_EQ(Headless::LastFrame().back().Image->Path, "grafiken/Zeiger.png");
    });
    // The checks handed to the replay above take place during this call.
    replay.Run(FULLY_IN);
}

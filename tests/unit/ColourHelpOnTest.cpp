// With the colour help on, every gift and every light carries the symbol of its colour in
// every frame of a whole game: the tag drawn right after the gift names the colour the gift
// is tinted with, and the tags over the lights follow each change of a light, bonuses
// included.
#include <gtest/gtest.h>

#include "PlayField.h"
#include "ScratchDirectory.h"
#include "ScriptedPlayer.h"
#include "audio/TMusic.h"
#include "field/FieldGlobals.h"
#include "field/WorldState.h"
#include "shell/ShellGlobals.h"

using namespace PlayField;

namespace {

const std::string GIFT = "grafiken/Geschenk.png";
const std::string LIGHTS = "grafiken/Lichter.png";
const std::string TAGS = "grafiken/Symbole.png";
constexpr double TAG_ABOVE = 17;
const std::array<double, 5> LIGHT_TAG_Y = {440, 486, 473, 451, 438};
constexpr int BONUS_FRAME = 1000;

// The palette index of a quad's tint, or -1.
int TintIndex(const TDrawCommand& quad) {
    for (size_t i = 0; i < Palette.size(); ++i) {
        if (quad.Red == Palette[i].Red && quad.Green == Palette[i].Green &&
            quad.Blue == Palette[i].Blue) {
            return int(i);
        }
    }
    return -1;
}

bool Is(const TDrawCommand& quad, const std::string& path) {
    return quad.Image && quad.Image->Path == path;
}

// What a frame showed of the help, checked as it goes.
struct TTagWatch {
    int GiftsTagged = 0;
    int LightFrames = 0;
    int LightChanges = 0;
    int Bonuses = 0;
    std::array<int, 5> Before{-1, -1, -1, -1, -1};
    bool Marked = false;

    void Check(const std::vector<TDrawCommand>& frame) {
        int lightQuad = 0;
        std::vector<int> lightTints;
        for (size_t i = 0; i < frame.size(); ++i) {
            if (Is(frame[i], GIFT)) {
                ASSERT_LT(i + 1, frame.size());
                const TDrawCommand& tag = frame[i + 1];
                ASSERT_TRUE(Is(tag, TAGS)) << "a gift without its tag";
                EXPECT_EQ(tag.Frame, TintIndex(frame[i]));
                EXPECT_EQ(tag.X, frame[i].X);
                EXPECT_EQ(tag.Y, frame[i].Y - TAG_ABOVE);
                EXPECT_EQ(tag.Rotation, 0) << "upright while the gift turns";
                EXPECT_EQ(tag.Alpha, frame[i].Alpha);
                EXPECT_EQ(tag.Red + tag.Green + tag.Blue, 3 * 255) << "untinted";
                ++GiftsTagged;
            }
            if (Is(frame[i], LIGHTS)) lightTints.push_back(TintIndex(frame[i]));
            if (Is(frame[i], TAGS) && !(i > 0 && Is(frame[i - 1], GIFT))) {
                ASSERT_LT(lightQuad, 5) << "a tag of nothing";
                ASSERT_EQ(lightTints.size(), 5u) << "the tags come after the lights";
                EXPECT_EQ(frame[i].Frame, Lights[size_t(lightQuad)].Color);
                EXPECT_EQ(frame[i].Frame, lightTints[size_t(lightQuad)]) << "the light's tint";
                EXPECT_EQ(frame[i].X, 160 + 120 * lightQuad);
                EXPECT_EQ(frame[i].Y, LIGHT_TAG_Y[size_t(lightQuad)]);
                ++lightQuad;
            }
        }
        if (lightTints.empty()) {
            EXPECT_EQ(lightQuad, 0);
            return;
        }
        ++LightFrames;
        ASSERT_EQ(lightQuad, 5) << "every light with its tag";
        for (size_t k = 0; k < 5; ++k) {
            if (Before[k] >= 0 && Before[k] != Lights[k].Color) ++LightChanges;
            Before[k] = Lights[k].Color;
        }
        bool marked = false;
        for (const TLight& light : Lights) marked = marked || light.Bonus == 1;
        if (Marked && !marked) ++Bonuses; // a bonus clears every mark
        Marked = marked;
    }
};

} // namespace

TEST(ColourHelpOn, EveryGiftAndEveryLightCarriesTheSymbolOfItsColourThroughAWholeGame) {
    ScratchDirectory scratch;
    Replay replay(777);
    ScriptedPlayer player(0); // drops only gifts it expects to score: a long game
    TTagWatch watch;
    StartGame(replay);
    // Mirrored lights, all marked: the hit on the middle house completes a pattern whatever
    // colour its light takes.
    replay.Before(BONUS_FRAME, [] {
        SetLights({0, 1, 2, 1, 0});
        LandingGift(400, 0.1, 2);
    });
    replay.Before(2, [] { TMusic::ColourHelpOn = 1; }); // once its file was read
    int endFrame = 0;
    constexpr int LAST = 100 * 60 * 20;
    replay.EveryFrame([&] {
        watch.Check(Headless::LastFrame());
        if (endFrame == 0 && Headless::FramesFlipped() > CLICK && OrdersLeft <= 0) {
            endFrame = Headless::FramesFlipped();
        }
        if (Headless::FramesFlipped() >= CLICK && GameSlide->NewValue == 1) player.Act();
    });
    replay.Run(LAST);
    ASSERT_GT(endFrame, 0) << "the game ran to its end";
    EXPECT_GT(watch.GiftsTagged, 1000);
    EXPECT_GT(watch.LightFrames, 2000);
    EXPECT_GT(watch.LightChanges, 5);
    EXPECT_GE(watch.Bonuses, 1);
}

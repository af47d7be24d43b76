// With the colour help on, every gift and every light carries the symbol of its colour in
// every frame of a whole game: the tag of a gift names the colour the gift is tinted with,
// and the tags over the lights follow each change of a light, bonuses included. No sled
// covers a tag, whatever track it flies on, and the score pop-ups rise over the tags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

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
const std::string SLED = "grafiken/Schlitten.png";
const std::string FONT = "grafiken/Schrift-Gold.png";
constexpr double TAG_ABOVE = 17;
constexpr double HANG_Y = 10; // a carried gift's centre below its sled's top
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

bool IsPopup(const TDrawCommand& quad) {
    return Is(quad, FONT) && quad.ScaleX == double(0.3f);
}

// Whether two quads cover a common piece of the window.
bool Overlap(const TDrawCommand& a, const TDrawCommand& b) {
    auto range = [](const float* corners) {
        return std::minmax({corners[0], corners[1], corners[2], corners[3]});
    };
    const auto [aLeft, aRight] = range(a.CornerX);
    const auto [aTop, aBottom] = range(a.CornerY);
    const auto [bLeft, bRight] = range(b.CornerX);
    const auto [bTop, bBottom] = range(b.CornerY);
    return aLeft < bRight && bLeft < aRight && aTop < bBottom && bTop < aBottom;
}

// What a frame showed of the help, checked as it goes.
struct TTagWatch {
    int GiftsTagged = 0;
    int LightFrames = 0;
    int LightChanges = 0;
    int Bonuses = 0;
    int OverOtherSleds = 0; // a gift's tag over a sled that does not carry it
    int UnderPopups = 0;    // a light's tag under a score pop-up
    std::array<int, 5> Before{-1, -1, -1, -1, -1};
    bool Marked = false;

    void Check(const std::vector<TDrawCommand>& frame) {
        std::vector<size_t> gifts, lights, tags, sleds, popups;
        for (size_t i = 0; i < frame.size(); ++i) {
            if (Is(frame[i], GIFT)) gifts.push_back(i);
            if (Is(frame[i], LIGHTS)) lights.push_back(i);
            if (Is(frame[i], TAGS)) tags.push_back(i);
            if (Is(frame[i], SLED)) sleds.push_back(i);
            if (IsPopup(frame[i])) popups.push_back(i);
        }
        // The lights' tags follow the five lights; the rest are the gifts'.
        std::vector<size_t> lightTags, giftTags;
        if (!lights.empty()) {
            ASSERT_EQ(lights.size(), 5u);
            for (size_t k = 0; k < 5; ++k) {
                const size_t at = lights.back() + 1 + k;
                ASSERT_LT(at, frame.size());
                ASSERT_TRUE(Is(frame[at], TAGS)) << "every light with its tag";
                lightTags.push_back(at);
            }
        }
        for (size_t tag : tags) {
            if (std::find(lightTags.begin(), lightTags.end(), tag) == lightTags.end()) {
                giftTags.push_back(tag);
            }
        }
        CheckGifts(frame, gifts, giftTags);
        CheckLights(frame, lights, lightTags);
        for (size_t tag : tags) {
            const bool ofLight =
                std::find(lightTags.begin(), lightTags.end(), tag) != lightTags.end();
            for (size_t sled : sleds) {
                if (!Overlap(frame[tag], frame[sled])) continue;
                EXPECT_GT(tag, sled) << "a sled covers a tag";
            }
            for (size_t popup : popups) {
                if (!Overlap(frame[tag], frame[popup])) continue;
                EXPECT_LT(tag, popup) << "a tag covers a score pop-up";
                UnderPopups += ofLight;
            }
        }
    }

    // The gifts' tags come in the gifts' order, a landing gift's and one carried off
    // included.
    void CheckGifts(const std::vector<TDrawCommand>& frame, const std::vector<size_t>& gifts,
                    const std::vector<size_t>& giftTags) {
        ASSERT_EQ(giftTags.size(), gifts.size()) << "every gift with its tag, and no other";
        for (size_t k = 0; k < gifts.size(); ++k) {
            const TDrawCommand& gift = frame[gifts[k]];
            const TDrawCommand& tag = frame[giftTags[k]];
            EXPECT_EQ(tag.Frame, TintIndex(gift));
            EXPECT_EQ(tag.X, gift.X);
            EXPECT_EQ(tag.Y, gift.Y - TAG_ABOVE);
            EXPECT_EQ(tag.Rotation, 0) << "upright while the gift turns";
            EXPECT_EQ(tag.Alpha, gift.Alpha);
            EXPECT_EQ(tag.Red + tag.Green + tag.Blue, 3 * 255) << "untinted";
            for (const TDrawCommand& sled : frame) {
                if (Is(sled, SLED) && sled.Y != gift.Y - HANG_Y && Overlap(tag, sled)) {
                    ++OverOtherSleds;
                }
            }
            ++GiftsTagged;
        }
    }

    void CheckLights(const std::vector<TDrawCommand>& frame, const std::vector<size_t>& lights,
                     const std::vector<size_t>& lightTags) {
        if (lights.empty()) return;
        ++LightFrames;
        for (size_t k = 0; k < 5; ++k) {
            const TDrawCommand& tag = frame[lightTags[k]];
            EXPECT_EQ(tag.Frame, Lights[k].Color);
            EXPECT_EQ(tag.Frame, TintIndex(frame[lights[k]])) << "the light's tint";
            EXPECT_EQ(tag.X, 160 + 120 * int(k));
            EXPECT_EQ(tag.Y, LIGHT_TAG_Y[k]);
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
    EXPECT_GT(watch.OverOtherSleds, 0) << "a falling gift passed a sled below";
    EXPECT_GT(watch.UnderPopups, 0) << "a pop-up rose over a light's tag";
    std::printf("%d gifts tagged, %d times over another sled; %d light tags under pop-ups\n",
                watch.GiftsTagged, watch.OverOtherSleds, watch.UnderPopups);
}

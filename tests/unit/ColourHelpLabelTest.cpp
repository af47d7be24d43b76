// The colour help's switch says its name: "Farbhilfe an" or "Farbhilfe aus" right of its icon
// while the pointer is on the icon, and for 1.5 s after each toggle, so that a tap, which
// leaves no hover, shows it too. Elsewhere the pointer draws no name.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "Replay.h"
#include "ScratchDirectory.h"
#include "platform/Utf8.h"

namespace {

const std::string SILVER = "grafiken/Schrift-Silber.png";
constexpr int SWITCH_X = 148, SWITCH_Y = 22;
constexpr int AWAY_X = 400, AWAY_Y = 300;
constexpr int MENU_SHOWN = 160;      // the start-up fade is over
constexpr int HUD_ORDERS_LEFT = 334; // left end of "Aufträge: 10" in the HUD
constexpr int LABEL_FRAMES = 150;    // 1.5 s of 10 ms frames

// The silver letters drawn in the top left of a frame, left of the HUD's orders.
std::vector<TDrawCommand> LabelQuads(const std::vector<TDrawCommand>& frame) {
    std::vector<TDrawCommand> label;
    for (const TDrawCommand& quad : DrawsOf(frame, SILVER)) {
        if (quad.X < HUD_ORDERS_LEFT && quad.Y < 34) label.push_back(quad);
    }
    return label;
}

std::string LabelText() {
    std::string text;
    for (const TDrawCommand& quad : LabelQuads(Headless::LastFrame())) {
        AppendUtf8(text, char32_t(quad.Frame));
    }
    return text;
}

double Fade(int frame) {
    return std::min(1.0, 10.0 * (frame - 1) / 1500.0);
}

// The label as the sound control draws it: its colour, the control's alpha (1 while pointed
// at, 0.8 else) faded with the picture, from x 166 at the middle of the control's strip,
// ending before the HUD's orders.
void ExpectLabelDrawnAt(int frame, double alpha) {
    const std::vector<TDrawCommand> quads = LabelQuads(Headless::LastFrame());
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads.front().X, 166);
    float right = 0;
    for (const TDrawCommand& quad : quads) {
        EXPECT_EQ(quad.Y, 10) << "the cells' middle on the strip's middle (22)";
        EXPECT_EQ(quad.Red, 66);
        EXPECT_EQ(quad.Green, 71);
        EXPECT_EQ(quad.Blue, 170);
        EXPECT_NEAR(quad.Alpha, alpha * Fade(frame), 1e-9);
        EXPECT_DOUBLE_EQ(quad.ScaleX, 0.4);
        right = std::max(right, *std::max_element(quad.CornerX, quad.CornerX + 4));
    }
    EXPECT_LT(right, HUD_ORDERS_LEFT);
}

struct THoverCase {
    const char* Name;
    int X, Y;
    bool Named;
};

} // namespace

TEST(ColourHelpLabel, NamesTheSwitchWhileThePointerIsOnItsIconOnly) {
    const THoverCase cases[] = {
        {"the icon's middle", SWITCH_X, SWITCH_Y, true},
        {"its top left pixel", 136, 10, true},
        {"its bottom right pixel", 159, 33, true},
        {"left of it", 135, SWITCH_Y, false},
        {"right of it, on the name's place", 160, SWITCH_Y, false},
        {"above it", SWITCH_X, 9, false},
        {"below it", SWITCH_X, 34, false},
        {"the music icon", 56, SWITCH_Y, false},
        {"the volume bar", 100, SWITCH_Y, false},
        {"the middle of the picture", AWAY_X, AWAY_Y, false},
    };
    for (const THoverCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ScratchDirectory scratch;
        Replay replay;
        replay.Before(1, [&] { Headless::QueueMouseMove(c.X, c.Y); });
        for (int frame : {20, MENU_SHOWN}) {
            replay.After(frame, [&, frame] {
                EXPECT_EQ(LabelText(), c.Named ? "Farbhilfe aus" : "");
                if (c.Named) ExpectLabelDrawnAt(frame, 1);
            });
        }
        replay.Before(MENU_SHOWN + 1, [] { Headless::QueueMouseMove(AWAY_X, AWAY_Y); });
        replay.After(MENU_SHOWN + 1, [] { EXPECT_EQ(LabelText(), "") << "gone on leaving"; });
        EXPECT_EQ(replay.Run(MENU_SHOWN + 1), Headless::STOPPED_BY_SCRIPT);
    }
}

// The pointer leaves at once after each click, as a finger does: the name of the new state
// stays 1.5 s by the frame clock, also across the clock's wrap.
TEST(ColourHelpLabel, AToggleShowsTheNewStateForOneAndAHalfSeconds) {
    // The second start puts the wrap 1000 ms after the first click.
    for (int32_t start : {int32_t(1000), int32_t(INT32_MAX - 1000 - 10 * (MENU_SHOWN - 1))}) {
        SCOPED_TRACE(start);
        ScratchDirectory scratch;
        Replay replay(start);
        constexpr int ON = MENU_SHOWN, OFF = ON + 200;
        for (const auto& [click, text] : {std::pair{ON, "Farbhilfe an"}, {OFF, "Farbhilfe aus"}}) {
            replay.Before(click, [] { Replay::Click(SWITCH_X, SWITCH_Y); });
            replay.After(click, [text] { EXPECT_EQ(LabelText(), text); });
            replay.Before(click + 1, [] { Headless::QueueMouseMove(AWAY_X, AWAY_Y); });
            replay.After(click + 1, [text] { EXPECT_EQ(LabelText(), text) << "off the icon"; });
            replay.After(click + LABEL_FRAMES - 1, [text, click] {
                EXPECT_EQ(LabelText(), text);
                ExpectLabelDrawnAt(click + LABEL_FRAMES - 1, 0.8);
            });
            replay.After(click + LABEL_FRAMES, [] { EXPECT_EQ(LabelText(), "") << "1.5 s on"; });
        }
        EXPECT_EQ(replay.Run(OFF + LABEL_FRAMES), Headless::STOPPED_BY_SCRIPT);
    }
}

// The colour help's switch in the sound control: a click or a tap turns it on and off in the
// menu and in a game, and the choice is kept in "farbhilfe.dat" for the next start. A file
// the game did not write reads as off, and one it cannot write leaves the game running.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PlayField.h"
#include "ScratchDirectory.h"
#include "audio/TMusic.h"
#include "shell/ShellGlobals.h"

using namespace PlayField;

namespace {

const std::string ICONS = "grafiken/Ton.png";
const std::string TAGS = "grafiken/Symbole.png";
const char* const FILE_NAME = "farbhilfe.dat";
constexpr int SWITCH_X = 148, SWITCH_Y = 22;
constexpr int MENU_SHOWN = 160; // the start-up fade is over

// The cell of the switch's icon in the last frame (4 on, 5 off), or -1.
int SwitchIcon() {
    for (const TDrawCommand& quad : DrawsOf(Headless::LastFrame(), ICONS)) {
        if (quad.X == 136) return quad.Frame;
    }
    return -1;
}

std::string FileText() {
    std::ifstream file(FILE_NAME, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteFile(const std::string& bytes) {
    std::ofstream(FILE_NAME, std::ios::binary) << bytes;
}

// Starts the game in the present directory and gives the switch as the first frame shows it.
int HelpAtStart() {
    Replay replay;
    int shown = -1, icon = -1;
    replay.After(1, [&] {
        shown = TMusic::ColourHelpOn;
        icon = SwitchIcon();
    });
    EXPECT_EQ(replay.Run(2), Headless::STOPPED_BY_SCRIPT);
    EXPECT_EQ(icon, 5 - shown) << "the icon shows the switch";
    return shown;
}

} // namespace

TEST(ColourHelpSwitch, AClickInTheMenuTurnsItOnAndTheNextStartFindsItOn) {
    ScratchDirectory scratch;
    EXPECT_EQ(HelpAtStart(), 0) << "off without a file";
    Replay replay;
    replay.Before(MENU_SHOWN, [] { Replay::Click(SWITCH_X, SWITCH_Y); });
    replay.After(MENU_SHOWN, [] {
        EXPECT_EQ(TMusic::ColourHelpOn, 1);
        EXPECT_EQ(SwitchIcon(), 4);
    });
    replay.Run(MENU_SHOWN);
    EXPECT_EQ(FileText(), "Farbhilfe=1\n");
    EXPECT_EQ(HelpAtStart(), 1) << "kept across a restart";

    replay = Replay();
    replay.Before(MENU_SHOWN, [] { Replay::Click(SWITCH_X, SWITCH_Y); });
    replay.Run(MENU_SHOWN);
    EXPECT_EQ(FileText(), "Farbhilfe=0\n");
    EXPECT_EQ(HelpAtStart(), 0) << "off again after the second click";
}

// The control comes after the world in a frame: the icon answers at once, the world's tags
// from the next frame.
TEST(ColourHelpSwitch, AClickDuringAGameShowsAndHidesTheTagsFromTheNextFrameOn) {
    ScratchDirectory scratch;
    Replay replay;
    constexpr int ON = FIRST_LAUNCH + 50, OFF = ON + 100;
    StartGame(replay);
    replay.Before(ON, [] { Replay::Click(SWITCH_X, SWITCH_Y); });
    replay.After(ON - 1, [] { EXPECT_TRUE(DrawsOf(Headless::LastFrame(), TAGS).empty()); });
    replay.After(ON, [] { EXPECT_EQ(SwitchIcon(), 4); });
    replay.After(ON + 1, [] {
        EXPECT_EQ(TMusic::ColourHelpOn, 1);
        // The five lights and the gift of the sled in the sky.
        EXPECT_GE(DrawsOf(Headless::LastFrame(), TAGS).size(), 6u);
    });
    replay.Before(OFF, [] { Replay::Click(SWITCH_X, SWITCH_Y); });
    replay.After(OFF + 1, [] {
        EXPECT_EQ(TMusic::ColourHelpOn, 0);
        EXPECT_TRUE(DrawsOf(Headless::LastFrame(), TAGS).empty());
        EXPECT_EQ(GameSlide->Value, 1) << "the click on the control is no move of the game";
    });
    replay.Run(OFF + 1);
    EXPECT_EQ(FileText(), "Farbhilfe=0\n");
}

TEST(ColourHelpSwitch, AFileTheGameDidNotWriteStartsWithTheHelpOff) {
    struct Case {
        const char* Name;
        std::string Bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"cut short", "Farbhilfe=1"},
        {"one byte more", "Farbhilfe=1\n\n"},
        {"another value", "Farbhilfe=2\n"},
        {"another case", "farbhilfe=1\n"},
        {"a highscore list's bytes", std::string("\x10\x27\0\0\x03"
                                                 "Bob",
                                                 8)},
        {"a long file", std::string(100000, '1')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScratchDirectory scratch;
        WriteFile(c.Bytes);
        EXPECT_EQ(HelpAtStart(), 0);
    }
    ScratchDirectory scratch;
    std::filesystem::create_directory(FILE_NAME);
    EXPECT_EQ(HelpAtStart(), 0) << "a directory in its place";
}

TEST(ColourHelpSwitch, AFileThatCannotBeWrittenLeavesTheGameRunningWithTheHelpOn) {
    struct Case {
        const char* Name;
        void (*Make)();
    };
    const Case cases[] = {
        {"a directory in its place", [] { std::filesystem::create_directory(FILE_NAME); }},
        {"a link into a missing directory",
         [] { std::filesystem::create_symlink("nowhere/farbhilfe.dat", FILE_NAME); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScratchDirectory scratch;
        c.Make();
        Replay replay;
        replay.Before(MENU_SHOWN, [] { Replay::Click(SWITCH_X, SWITCH_Y); });
        replay.After(MENU_SHOWN + 10, [] {
            EXPECT_EQ(TMusic::ColourHelpOn, 1) << "on for this run";
            EXPECT_EQ(SwitchIcon(), 4);
        });
        EXPECT_EQ(replay.Run(MENU_SHOWN + 10), Headless::STOPPED_BY_SCRIPT);
        EXPECT_FALSE(std::filesystem::is_regular_file(FILE_NAME)) << "nothing written";
        EXPECT_EQ(HelpAtStart(), 0);
    }
}

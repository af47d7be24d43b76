// The sound control in the top left corner and the choice of music, replayed headless:
// what the control draws, what its clicks and drags change, and which track plays when.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <utility>

#include <unistd.h>

#include "Replay.h"
#include "ScratchDirectory.h"
#include "audio/TMusic.h"
#include "platform/Events.h"
#include "shell/ShellGlobals.h"

namespace {

const std::string JAZZ = "sound/Tannenwind - Jingle Bells Jazz version.ogg";
const std::string HOUSE = "sound/Tannenwind - Jingle Bells House version.ogg";
const std::string DROP = "sound/Abwurf.wav";
const std::string SCORE = "sound/Treffer.wav";
const std::string MISS = "sound/Fehler.wav";
const std::string ICONS = "grafiken/Ton.png";
const std::string BAR = "grafiken/Lautstaerke.png";

// The float 0.8 widened to double, a little above the double 0.8. The tests compare volumes
// exactly or to 1e-12, so a plain 0.8 would not match.
constexpr double START_VOLUME = double(0.8f);
// Frames come 10 ms apart from 1000 ms on; the fade from black began at frame 1.
constexpr int FADED_IN = 160;
// The first frame with BlackoutSlide below 0.5 (760 ms into the fade).
constexpr int HALF_FADED = 77;

// Frame 1 is at 1000 ms and frame 77 at 1760 ms.
int32_t MillisOfFrame(int frame) {
    return 1000 + 10 * (frame - 1);
}
// The share of the 1500 ms fade done by a frame: 0 at frame 1, exactly 0.5 at frame 76, 760 / 1500
// at frame 77, and held at 1 from frame 151 on.
double Fade(int frame) {
    return std::min(1.0, 10.0 * (frame - 1) / 1500.0);
}

// --- The volume bar -------------------------------------------------------------------

struct TBarCase {
    // One state of volume and mouse, and the bar it should give. V is the volume times 64 with the
    // fraction dropped: 0.999 gives 63.936 and so 63, the start volume gives 51.
    const char* Name;
    double Volume;
    int MouseX, MouseY;
    int Frame;
    int V;              // source columns of the bright part
    double Bright, Dim; // alpha of the two parts before the fade
};

class VolumeBar : public testing::TestWithParam<TBarCase> {};

} // namespace

TEST_P(VolumeBar, DrawsTwoPartsSplitAtTheVolume) {
    const TBarCase& param = GetParam();
    Replay replay;
    // Set before the first frame, so the volume and the mouse are in place for the whole run,
    // whichever frame is examined.
    replay.Before(1, [&] {
        TMusic::MasterVolume = param.Volume;
        Headless::QueueMouseMove(param.MouseX, param.MouseY);
    });
    replay.After(param.Frame, [&] {
        const std::vector<TDrawCommand> parts = DrawsOf(Headless::LastFrame(), BAR);
        const double fade = Fade(param.Frame);
        std::vector<TDrawCommand> expected;
        // A part without columns is not drawn at all: silence leaves only the dim part, full
        // volume only the bright one. In between, the bright part comes first.
        if (param.V > 0) {
            TDrawCommand bright;
            bright.X = 78;
            bright.SrcX = 0;
            bright.SrcW = param.V;
            bright.Alpha = param.Bright * fade;
            expected.push_back(bright);
        }
        if (param.V < 64) {
            TDrawCommand dim;
            // The bar's 64 source columns are drawn at 0.75, 48 pixels from x 78. With V at 32 the
            // dim part starts at 78 + 24 = 102 and its own 24 pixels end at 126.
            dim.X = 78 + 0.75 * param.V;
            dim.SrcX = param.V;
            dim.SrcW = 64 - param.V;
            dim.Alpha = param.Dim * fade;
            expected.push_back(dim);
        }
        // Must stop the check on a mismatch, since the loop indexes both lists by the same i.
        ASSERT_EQ(parts.size(), expected.size());
        for (size_t i = 0; i < parts.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(parts[i].SubRect);
            EXPECT_DOUBLE_EQ(parts[i].X, expected[i].X);
            EXPECT_EQ(parts[i].Y, 10);
            EXPECT_EQ(parts[i].SrcX, expected[i].SrcX);
            EXPECT_EQ(parts[i].SrcW, expected[i].SrcW);
            EXPECT_EQ(parts[i].W, expected[i].SrcW); // one quad pixel per source column
            EXPECT_EQ(parts[i].SrcY, 0);
            EXPECT_EQ(parts[i].SrcH, 32); // full height
            EXPECT_EQ(parts[i].ScaleX, 0.75);
            // The fade multiplies the alpha: at frame 76 the parts have 0.8 * 0.5 = 0.4 and 0.3 *
            // 0.5 = 0.15. At frame 1 both are 0, yet the two draws are still expected.
            EXPECT_NEAR(parts[i].Alpha, expected[i].Alpha, 1e-9);
            EXPECT_EQ(parts[i].Red, 66);
            EXPECT_EQ(parts[i].Green, 71);
            EXPECT_EQ(parts[i].Blue, 170);
        }
        // On screen the two parts join and end at x 126.
        if (!parts.empty()) {
            EXPECT_NEAR(parts.back().CornerX[1], 126, 1e-4);
        }
    });
    replay.Run(param.Frame);
}

// The mouse cases sit on the edges of the areas that light the control: x 10 to 125 and x 136 to
// 159, both with y 10 to 33. The pixel after each edge, and the gap between the areas, must leave
// it at the weaker alphas.
INSTANTIATE_TEST_SUITE_P(
    Music, VolumeBar,
    testing::Values(TBarCase{"full", 1.0, 400, 300, FADED_IN, 64, 0.8, 0.3},
                    TBarCase{"silent", 0.0, 400, 300, FADED_IN, 0, 0.8, 0.3},
                    TBarCase{"half", 0.5, 400, 300, FADED_IN, 32, 0.8, 0.3},
                    TBarCase{"start", START_VOLUME, 400, 300, FADED_IN, 51, 0.8, 0.3},
                    TBarCase{"nearly_full", 0.999, 400, 300, FADED_IN, 63, 0.8, 0.3},
                    TBarCase{"mouse_over_icon", 0.5, 20, 20, FADED_IN, 32, 1.0, 0.4},
                    TBarCase{"mouse_over_bar_edge", 0.5, 125, 33, FADED_IN, 32, 1.0, 0.4},
                    TBarCase{"mouse_right_of_control", 0.5, 126, 20, FADED_IN, 32, 0.8, 0.3},
                    TBarCase{"mouse_below_control", 0.5, 20, 34, FADED_IN, 32, 0.8, 0.3},
                    TBarCase{"mouse_in_gap_before_colour_help", 0.5, 130, 20, FADED_IN, 32, 0.8,
                             0.3},
                    TBarCase{"mouse_over_colour_help", 0.5, 159, 33, FADED_IN, 32, 1.0, 0.4},
                    TBarCase{"mouse_right_of_colour_help", 0.5, 160, 20, FADED_IN, 32, 0.8, 0.3},
                    TBarCase{"half_faded", 0.5, 400, 300, 76, 32, 0.8, 0.3},
                    TBarCase{"black", 0.5, 20, 20, 1, 32, 1.0, 0.4}),
    [](const testing::TestParamInfo<TBarCase>& param) { return std::string(param.param.Name); });

// --- Clicks on the control -------------------------------------------------------------

namespace {

// A single click and the complete state it should leave, so that a click on one part of the
// control also proves the others untouched. Rows that give no ColourHelpOn expect it off.
struct TClickCase {
    int X, Y;
    int EffectsOn, MusicOn; // after the click
    double Volume;          // after the click
    int ColourHelpOn = 0;   // after the click
};

// Short for the volume left as it was, to keep the table of clicks readable.
constexpr double V = START_VOLUME;

} // namespace

// A click is a press and a release between two frames, as a quick click or a touchpad tap
// comes: the frame sees the hit but never the button held.
TEST(Music, ClicksToggleTheIconsAndSetTheVolumeOnlyInsideTheirAreas) {
    // The rows try the first and last pixel of each area and the pixel just outside. The effects
    // icon covers x 10 to 33, the music icon 44 to 67, the bar 78 to 125 and the colour help 136
    // to 159, all with y 10 to 33. On the bar the volume is (x - 78) / 48: x 90 gives 12 / 48 =
    // 0.25, and the last pixel gives 47 / 48, so no click reaches 1.
    const std::vector<TClickCase> cases = {
        {10, 10, 0, 1, V},
        {33, 33, 0, 1, V},
        {9, 20, 1, 1, V},
        {20, 9, 1, 1, V},
        {20, 34, 1, 1, V},
        {34, 20, 1, 1, V},
        {43, 20, 1, 1, V},
        {44, 10, 1, 0, V},
        {67, 33, 1, 0, V},
        {68, 20, 1, 1, V},
        {77, 20, 1, 1, V},
        {126, 20, 1, 1, V},
        {100, 9, 1, 1, V},
        {100, 34, 1, 1, V},
        {78, 10, 1, 1, 0.0},
        {90, 20, 1, 1, 0.25},
        {102, 20, 1, 1, 0.5},
        {125, 33, 1, 1, 47.0 / 48},
        // The colour help's switch, right of the bar.
        {136, 10, 1, 1, V, 1},
        {159, 33, 1, 1, V, 1},
        {135, 20, 1, 1, V, 0},
        {160, 20, 1, 1, V, 0},
        {140, 9, 1, 1, V, 0},
        {140, 34, 1, 1, V, 0},
    };
    for (const TClickCase& click : cases) {
        SCOPED_TRACE(testing::Message() << "click at " << click.X << ", " << click.Y);
        // A new directory for each click: a colour help switch saved by one row must not be found
        // by the next.
        ScratchDirectory scratch; // the switch is saved where the game runs
        Replay replay;
        replay.Before(FADED_IN, [&] { Replay::Click(click.X, click.Y); });
        replay.After(FADED_IN, [&] {
            EXPECT_EQ(TMusic::EffectsOn, click.EffectsOn);
            EXPECT_EQ(TMusic::MusicOn, click.MusicOn);
            EXPECT_DOUBLE_EQ(TMusic::MasterVolume, click.Volume);
            EXPECT_EQ(TMusic::VolumeDrag, 0) << "a click is no drag";
            const std::vector<TDrawCommand> icons = DrawsOf(Headless::LastFrame(), ICONS);
            ASSERT_EQ(icons.size(), 3u);
            EXPECT_EQ(icons[0].X, 10);
            // Each icon has a pair of picture frames, the lower one for on: 2 and 3 for the
            // effects, 0 and 1 for the music, 4 and 5 for the colour help.
            EXPECT_EQ(icons[0].Frame, 3 - click.EffectsOn);
            EXPECT_EQ(icons[1].X, 44);
            EXPECT_EQ(icons[1].Frame, 1 - click.MusicOn);
            EXPECT_EQ(icons[2].X, 136);
            EXPECT_EQ(icons[2].Frame, 5 - click.ColourHelpOn);
            EXPECT_EQ(TMusic::ColourHelpOn, click.ColourHelpOn);
            // The bar shows the volume in the frame of the click: its dim part from v on.
            const std::vector<TDrawCommand> bar = DrawsOf(Headless::LastFrame(), BAR);
            ASSERT_FALSE(bar.empty());
            // The last draw is the dim part only while the volume is below 1, which holds for
            // every row. For 47 / 48 it starts at column 62, for silence at column 0.
            EXPECT_EQ(bar.back().SrcX, int(click.Volume * 64));
        });
        // The mouse moving on over the bar without the button changes nothing more.
        replay.Before(FADED_IN + 1, [&] { Headless::QueueMouseMove(120, 20); });
        replay.After(FADED_IN + 1, [&] { EXPECT_DOUBLE_EQ(TMusic::MasterVolume, click.Volume); });
        replay.Run(FADED_IN + 1);
    }
}

TEST(Music, EffectsSwitchSilencesDropScoreAndMissUntilTheNextClick) {
    Replay replay;
    size_t heard = 0;
    auto playAll = [] {
        TMusic::Drop();
        TMusic::Score();
        TMusic::Miss();
    };
    // Frame 159 is past the fade, so the effects are due at the plain start volume, and the jazz
    // track, begun at frame 77, is already play 0.
    replay.After(FADED_IN - 1, [&] {
        playAll();
        ASSERT_EQ(Headless::SoundsPlayed().size(), 4u); // the jazz track and three effects
        heard = Headless::SoundsPlayed().size();
        const std::vector<Headless::TSoundPlay>& plays = Headless::SoundsPlayed();
        EXPECT_EQ(plays[1].Path, DROP);
        EXPECT_EQ(plays[2].Path, SCORE);
        EXPECT_EQ(plays[3].Path, MISS);
        for (size_t i = 1; i < 4; ++i) EXPECT_EQ(plays[i].Volume, START_VOLUME);
        // Every effect on a channel of its own.
        EXPECT_NE(plays[1].Channel, plays[2].Channel);
        EXPECT_NE(plays[2].Channel, plays[3].Channel);
    });
    replay.Before(FADED_IN, [] { Replay::Click(20, 20); });
    // Checked in the frame of the click itself and again 50 frames later: the switch acts at once
    // and stays. The count of sounds must not move, which also shows that the music is not started
    // anew.
    for (int frame : {FADED_IN, FADED_IN + 50}) {
        replay.After(frame, [&] {
            EXPECT_EQ(DrawsOf(Headless::LastFrame(), ICONS)[0].Frame, 3);
            playAll();
            EXPECT_EQ(Headless::SoundsPlayed().size(), heard);
        });
    }
    replay.Before(FADED_IN + 51, [] { Replay::Click(20, 20); });
    replay.After(FADED_IN + 51, [&] {
        EXPECT_EQ(DrawsOf(Headless::LastFrame(), ICONS)[0].Frame, 2);
        TMusic::Drop();
        ASSERT_EQ(Headless::SoundsPlayed().size(), heard + 1);
        EXPECT_EQ(Headless::SoundsPlayed().back().Path, DROP);
    });
    replay.Run(FADED_IN + 51);
}

// --- Dragging the volume ---------------------------------------------------------------

TEST(Music, VolumeFollowsTheHeldButtonAnywhereUntilReleased) {
    // The mouse input given before a frame, and the volume and drag state expected after it. The
    // steps build on each other, as the button stays held until a step releases it.
    struct TStep {
        int Frame;
        int X, Y;
        int Button; // 1 pressed, -1 released, 0 unchanged
        double Volume;
        int Drag;
    };
    // During a drag the volume is (x - 78) / 48 held between 0 and 1, whatever y is: x 300 would
    // be 4.6 and gives 1, x 30 would be -1 and gives 0, x 114 gives 36 / 48 = 0.75.
    const std::vector<TStep> steps = {
        {200, 78, 20, 1, 0.0, 1},   // pressing at the bar's left end: silent
        {201, 300, 500, 0, 1.0, 1}, // far right and below, still held: full
        {202, 30, 20, 0, 0.0, 1},   // back over the effects icon: below the bar, 0
        {203, 102, 20, 0, 0.5, 1},  {204, 102, 20, -1, 0.5, 0}, // released
        {205, 120, 20, 0, 0.5, 0},  // moving over the bar without the button
        {206, 780, 580, 1, 0.5, 0}, // pressing away from the bar (and the menu) starts nothing
        {207, 114, 25, 0, 0.75, 1}, // ... until the held button moves onto it
        {208, 114, 34, 0, 0.75, 1}, // leaving it downwards keeps the drag
        {209, 90, 100, 0, 0.25, 1}, {210, 90, 100, -1, 0.25, 0},
    };
    Replay replay;
    for (const TStep& step : steps) {
        // The step is copied into the action because the actions run only in Run, after this loop
        // has ended.
        replay.Before(step.Frame, [step] {
            Headless::QueueMouseMove(step.X, step.Y);
            if (step.Button == 1) Headless::QueueMouseDown(MOUSE_LEFT);
            if (step.Button == -1) Headless::QueueMouseUp(MOUSE_LEFT);
        });
        replay.After(step.Frame, [step] {
            SCOPED_TRACE(testing::Message() << "frame " << step.Frame);
            EXPECT_DOUBLE_EQ(TMusic::MasterVolume, step.Volume);
            EXPECT_EQ(TMusic::VolumeDrag, step.Drag);
            // While dragging the control is lit, wherever the mouse is.
            const bool lit =
                step.Drag == 1 || (step.X >= 10 && step.X < 126 && step.Y >= 10 && step.Y < 34);
            EXPECT_DOUBLE_EQ(DrawsOf(Headless::LastFrame(), ICONS)[0].Alpha, lit ? 1.0 : 0.8);
        });
    }
    replay.Run(210);
}

// --- Music --------------------------------------------------------------------------------

namespace {

// Track points at one of the path constants above, so whatever it names must live as long as the
// test cases.
struct TExpectedPlay {
    const std::string* Track;
    int Frame;
};

// Actions run just before the frame they are paired with; Plays lists every sound expected in the
// whole run, in order. An extra or missing play within Frames fails the case.
struct TMusicScenario {
    const char* Name;
    std::vector<std::pair<int, Replay::Action>> Actions;
    std::vector<TExpectedPlay> Plays;
    int Frames;
};

void StartGame() {
    GameSlide->On(EaseLinear);
}
void StartPractice() {
    PracticeSlide->On(EaseLinear);
}
// Switches both slides off, so it ends a game or a practice round without knowing which one runs.
void LeaveGame() {
    GameSlide->Off(EaseLinear);
    PracticeSlide->Off(EaseLinear);
}
void TrackEnds() {
    Headless::FinishPlaying();
}
// The point (50, 20) lies inside the music icon, x 44 to 67, so each call turns the music over.
void ClickMusic() {
    Replay::Click(50, 20);
}

class MusicChoice : public testing::TestWithParam<TMusicScenario> {};

} // namespace

TEST_P(MusicChoice, PlaysTheTracksAtTheFramesExpected) {
    const TMusicScenario& param = GetParam();
    Replay replay;
    for (const auto& [frame, action] : param.Actions) replay.Before(frame, action);
    replay.Run(param.Frames);
    std::vector<Headless::TSoundPlay> plays = Headless::SoundsPlayed();
    // The count comes first because the loop reads param.Plays at every index of plays.
    ASSERT_EQ(plays.size(), param.Plays.size());
    for (size_t i = 0; i < plays.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "play " << i);
        EXPECT_EQ(plays[i].Path, *param.Plays[i].Track);
        // A track that ends before frame 300 must have its successor at frame 300 itself, 3990 ms.
        // A game started before frame 10 is heard from frame 11 on, 1100 ms.
        EXPECT_EQ(plays[i].Millis, MillisOfFrame(param.Plays[i].Frame));
        // Started at the volume times the fade of its frame.
        EXPECT_NEAR(plays[i].Volume, START_VOLUME * Fade(param.Plays[i].Frame), 1e-12);
        if (i > 0) {
            EXPECT_NE(plays[i].Channel, plays[i - 1].Channel);
        }
    }
}

// Entering or leaving a game never cuts a running track: the choice between jazz and house falls
// when a track starts, after the last one ended or the music came back on. With the music off, not
// even the end of a track starts another.
INSTANTIATE_TEST_SUITE_P(
    Music, MusicChoice,
    testing::Values(
        TMusicScenario{"jazz_once_half_faded_in", {}, {{&JAZZ, HALF_FADED}}, 400},
        TMusicScenario{"game_while_black_plays_house", {{10, StartGame}}, {{&HOUSE, 11}}, 100},
        TMusicScenario{"practice_plays_house", {{10, StartPractice}}, {{&HOUSE, 11}}, 100},
        TMusicScenario{"jazz_plays_on_into_a_game_then_house",
                       {{100, StartGame}, {300, TrackEnds}},
                       {{&JAZZ, HALF_FADED}, {&HOUSE, 300}},
                       400},
        TMusicScenario{"house_plays_on_after_the_game_then_jazz",
                       {{10, StartGame}, {200, LeaveGame}, {400, TrackEnds}},
                       {{&HOUSE, 11}, {&JAZZ, 400}},
                       450},
        TMusicScenario{"next_jazz_when_one_ends",
                       {{200, TrackEnds}, {300, TrackEnds}},
                       {{&JAZZ, HALF_FADED}, {&JAZZ, 200}, {&JAZZ, 300}},
                       350},
        TMusicScenario{"off_stops_on_restarts_in_the_same_frame",
                       {{200, ClickMusic}, {300, ClickMusic}},
                       {{&JAZZ, HALF_FADED}, {&JAZZ, 300}},
                       350},
        TMusicScenario{"off_and_on_in_a_game_starts_house_at_once",
                       {{100, StartGame}, {200, ClickMusic}, {201, ClickMusic}},
                       {{&JAZZ, HALF_FADED}, {&HOUSE, 201}},
                       250},
        TMusicScenario{
            "off_before_the_fade_keeps_it_quiet", {{20, ClickMusic}, {400, TrackEnds}}, {}, 450}),
    [](const testing::TestParamInfo<TMusicScenario>& param) {
        return std::string(param.param.Name);
    });

TEST(Music, MusicOffStopsTheTrackInTheFrameOfTheClick) {
    Replay replay;
    replay.Before(200, ClickMusic);
    replay.After(200, [] {
        // The channel object remains after the stop; only its playing state tells that the music
        // is off.
        ASSERT_TRUE(TMusic::MusicChannel);
        EXPECT_EQ(TMusic::MusicOn, 0);
        EXPECT_EQ(TMusic::MusicChannel->Playing(), 0);
    });
    replay.Run(200);
}

TEST(Music, MusicVolumeFollowsTheBarAndTheFadeEveryFrame) {
    Replay replay;
    replay.EveryFrame([] {
        // No track has begun before the half-faded frame, so there is no channel to ask. From then
        // on the check covers the rest of the fade, the full volume and the drag.
        if (!TMusic::MusicChannel) return;
        const int frame = Headless::FramesFlipped();
        EXPECT_NEAR(Headless::ChannelVolume(*TMusic::MusicChannel),
                    TMusic::MasterVolume * Fade(frame), 1e-12)
            << "frame " << frame;
    });
    // The button is never released, so the volume stays at 12 / 48 = 0.25 for the last 20 frames,
    // and the music has to follow it in the very frame of the press.
    replay.Before(180, [] {
        Headless::QueueMouseMove(90, 20);
        Headless::QueueMouseDown(MOUSE_LEFT);
    });
    replay.After(180, [] { EXPECT_DOUBLE_EQ(TMusic::MasterVolume, 0.25); });
    replay.Run(200);
}

TEST(Music, MissingSoundFilesLeaveTheGameSilentAndTheControlWorking) {
    namespace fs = std::filesystem;
    const fs::path home = fs::current_path();
    // The process number keeps test processes that run side by side out of each other's directory.
    const fs::path scratch =
        fs::temp_directory_path() / ("glitzerpost-no-sounds-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    // Only the pictures are copied, so the game finds no sound directory from here.
    fs::copy(home / "grafiken", scratch / "grafiken");
    fs::current_path(scratch);
    Replay replay;
    replay.Before(FADED_IN, [] { Replay::Click(20, 20); });
    replay.After(FADED_IN, [] {
        EXPECT_EQ(TMusic::EffectsOn, 0);
        EXPECT_EQ(DrawsOf(Headless::LastFrame(), ICONS)[0].Frame, 3);
        // Switched on again by hand, so that Drop is quiet for want of its file and not because of
        // the click.
        TMusic::EffectsOn = 1;
        TMusic::Drop();
    });
    const int status = replay.Run(FADED_IN);
    // The working directory belongs to the whole process, so it is put back before the scratch
    // directory is removed and before later tests look for their files.
    fs::current_path(home);
    fs::remove_all(scratch);
    EXPECT_EQ(status, Headless::STOPPED_BY_SCRIPT);
    // Covers the music as well: the run goes past frame 77, where the jazz track would have
    // started.
    EXPECT_TRUE(Headless::SoundsPlayed().empty());
}

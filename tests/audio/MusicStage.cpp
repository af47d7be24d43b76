/*
 * Builds the surroundings the sound control runs in and takes them down again. The constructor
 * writes the tone files, moves into the scratch directory and creates fresh input and slides; a
 * test then loads the music, sets slide values and steps the control frame by frame.
 */
#include "MusicStage.h"

#include <gtest/gtest.h>

#include "AudioCapture.h"
#include "audio/TMusic.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Program.h"
#include "shell/ShellGlobals.h"
#include "toolkit/ToolkitGlobals.h"

namespace fs = std::filesystem;

TMusicStage::TMusicStage(const TStageTones& tones)
    : Home(fs::current_path()), Scratch(ScratchPath("music-stage")) {
    // A directory left by an earlier stage in this process would have the same path, so it is
    // cleared first.
    fs::remove_all(Scratch);
    fs::create_directories(Scratch / "sound");
    EXPECT_TRUE(WriteToneOgg(
        (Scratch / "sound/Tannenwind - Jingle Bells Jazz version.ogg").string(), tones.Jazz));
    EXPECT_TRUE(WriteToneOgg(
        (Scratch / "sound/Tannenwind - Jingle Bells House version.ogg").string(), tones.House));
    for (const char* effect : {"Abwurf.wav", "Treffer.wav", "Fehler.wav"}) {
        EXPECT_TRUE(WriteToneWav((Scratch / "sound" / effect).string(), tones.Effect));
    }
    fs::current_path(Scratch);

    PlatformInit();
    ClearEventHooks();
    UserInput = std::make_unique<TInputEx>();
    SlideList = std::make_unique<TList<TSlide>>();
    BlackoutSlide = TSlide::New();
    GameSlide = TSlide::New();
    PracticeSlide = TSlide::New();
    TMusic::Reset();
}

TMusicStage::~TMusicStage() {
    TMusic::Reset();
    // Leave the directory before deleting it; the next stage asks for the current path and needs
    // one that exists.
    fs::current_path(Home);
    fs::remove_all(Scratch);
}

void TMusicStage::ClickAndControl(int x, int y) {
    TEvent move{EVENT_MOUSEMOVE, nullptr, 0, 0, x, y, nullptr};
    TEvent down{EVENT_MOUSEDOWN, nullptr, MOUSE_LEFT, 0, x, y, nullptr};
    TEvent up{EVENT_MOUSEUP, nullptr, MOUSE_LEFT, 0, x, y, nullptr};
    // Press and release both arrive before the one input update, so the whole click falls into a
    // single frame.
    EmitEvent(move);
    EmitEvent(down);
    EmitEvent(up);
    Control();
}

void TMusicStage::Control() {
    UserInput->Update(MilliSecs());
    // The sum treats a scored game and practice alike: either one above 0 counts as playing.
    TMusic::Control(BlackoutSlide->Value, GameSlide->Value + PracticeSlide->Value);
}

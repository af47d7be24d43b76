#pragma once
// Replays that start a game from the menu, and fixtures that put world objects where a test
// needs them.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Replay.h"
#include "field/TGift.h"
#include "field/TSled.h"

namespace PlayField {

// Frames of a replay that starts at 1000 ms and clicks a game button when the menu shows.
constexpr int CLICK = 160;        // the button is clicked; TGame::Reset runs in this frame
constexpr int FULLY_IN = 310;     // the play field is fully shown from this frame on
constexpr int FIRST_LAUNCH = 360; // the first sled is due 2000 ms after the reset
constexpr int32_t START_MILLIS = 1000;

// The clock of frame k of such a replay.
constexpr int32_t MillisOf(int frame) {
    return START_MILLIS + 10 * (frame - 1);
}

enum class Mode { Scored, Practice };
// Clicks "Spielen" or "Üben" at frame CLICK.
void StartGame(Replay& replay, Mode mode = Mode::Scored);

// A released gift placed so that the coming 10 ms frame moves it to x exactly and below the
// ground line.
TGift& LandingGift(double x, double xSpeed, int color, double bonus = 1);
// A sled in the sky without a gift, placed so that the coming 10 ms frame moves it to x.
TSled& FlyingSled(double x, double speed, int track);
// A sled carrying a new gift, as a launch makes it, placed so that the coming frame moves it
// to x.
TSled& LoadedSled(double x, double speed, int track);

// Gives the lights their colours and marks.
void SetLights(const std::array<int, 5>& colors, int marked = 1);
std::array<int, 5> LightColors();

// The texts of the score pop-ups drawn in a frame, read from the gold font's cells.
std::vector<std::string> PopupTexts(const std::vector<TDrawCommand>& frame);

// The text a font drew at a height in a frame (UTF-8), read from the cells drawn.
std::string TextAt(const std::vector<TDrawCommand>& frame, const std::string& font, double y);

} // namespace PlayField

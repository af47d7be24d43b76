/*
 * Turns random picture positions into window taps and counts the ones that release just the
 * intended gift. For each tap, one callback before the frame lays out the sleds and queues the
 * input, and one after it reads the gifts. Both share the sled list and the aimed sled, which the
 * next tap replaces. Finger and mouse runs with equal seed and screen get the same points, since
 * the input kind draws nothing from the generator.
 */
#include "FingerTaps.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "PlayField.h"
#include "field/FieldGlobals.h"
#include "field/Street.h"

namespace FingerTaps {

namespace {

constexpr double CRAWL = 1.0 / 1024; // px/ms: the sleds hardly move, and exactly
constexpr int FIRST_TAP = PlayField::FULLY_IN + 5;

// A picture position in the window's units (CSS pixels), as the letterbox shows it.
double WindowX(double pictureX) {
    // Picture to drawable pixels, then to window units: with a picture rectangle at 162, 520 wide
    // for 800, x 400 gives 422, or 211 if the drawable is twice the window's width.
    const TLetterbox& box = Headless::Letterbox();
    const double drawable = box.Picture().X + pictureX * box.Picture().W / box.PictureWidth();
    return drawable * box.WindowWidth() / box.DrawableWidth();
}
double WindowY(double pictureY) {
    const TLetterbox& box = Headless::Letterbox();
    const double drawable = box.Picture().Y + pictureY * box.Picture().H / box.PictureHeight();
    return drawable * box.WindowHeight() / box.DrawableHeight();
}

} // namespace

TResult Measure(const TScreen& screen, bool finger, int taps, uint32_t seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> offset(0, SIGMA_CSS);
    TResult result;
    std::vector<TSled*> sleds;
    TSled* aimed = nullptr;

    Replay replay;
    PlayField::StartGame(replay, PlayField::Mode::Practice);
    // Resized one frame ahead, because the first tap already reads the letterbox.
    replay.Before(FIRST_TAP - 1, [&] { Headless::SetWindowSize(screen.Width, screen.Height); });
    for (int tap = 0; tap < taps; ++tap) {
        replay.Before(FIRST_TAP + tap, [&] {
            TSled::Reset();
            TGift::Reset();
            sleds.clear();
            std::vector<int> tracks = {0, 1, 2, 3, 4};
            // Taking the first entries of a shuffled list keeps two sleds off one track.
            std::shuffle(tracks.begin(), tracks.end(), random);
            const int count = std::uniform_int_distribution<int>(1, 4)(random);
            for (int i = 0; i < count; ++i) {
                const int x = std::uniform_int_distribution<int>(0, 800 - 64)(random);
                sleds.push_back(&PlayField::LoadedSled(x, CRAWL, tracks[size_t(i)]));
            }
            aimed = sleds[size_t(std::uniform_int_distribution<int>(0, count - 1)(random))];
            // The sled's middle once this frame has moved it to its place.
            const double x = WindowX(aimed->x + CRAWL * 10 + 32) + offset(random);
            const double y = WindowY(TrackTop(aimed->Track) + 16) + offset(random);
            // Floor, as a plain cast would pull -0.3 to 0 instead of -1.
            const int atX = int(std::floor(x)), atY = int(std::floor(y));
            if (finger) {
                Headless::QueueTouchDown(1, atX, atY);
                Headless::QueueTouchUp(1, atX, atY);
            } else {
                Replay::Click(atX, atY);
            }
        });
        replay.After(FIRST_TAP + tap, [&] {
            ++result.Taps;
            bool hit = aimed->Gift == nullptr;
            for (TSled* sled : sleds) {
                if (sled != aimed && sled->Gift == nullptr) hit = false;
            }
            if (hit) ++result.Hits;
        });
    }
    // The callbacks refer to locals here, so they must all run before the return.
    replay.Run(FIRST_TAP + taps - 1);
    return result;
}

} // namespace FingerTaps

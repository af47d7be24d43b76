#include "field/TGift.h"

#include <cmath>
#include <vector>

#include "audio/TMusic.h"
#include "field/ColourTags.h"
#include "field/FieldGlobals.h"
#include "field/Street.h"
#include "field/TCrater.h"
#include "field/TScore.h"
#include "field/TSled.h"
#include "platform/Graphics.h"
#include "platform/Random.h"

namespace {

// Single-precision constants used in double arithmetic.
constexpr double GRAVITY = double(0.0002f);        // px/ms per ms
constexpr double HEIGHT_PER_TRACK = double(0.05f); // bonus per track above the lowest
constexpr double ROTATION_FACTOR = 5000;           // degrees per (px/ms)^2: turns as it speeds up
constexpr int HANG_X = 12;                         // from the rear end of the sled picture
constexpr int HANG_Y = 10;                         // below the sled's top edge
constexpr int SLED_LENGTH = 40; // rear-to-rear shift for a mirrored sled: 64 - 2 * 12
constexpr int HOUSES_AHEAD = 3; // the colour is one of houses d to d + 3
// The colour help's tag stays upright above the gift, clear of its sled's sides, so that it
// reads while the gift rides and while it tumbles down.
constexpr double TAG_ABOVE = 17;
constexpr double TAG_SCALE = 1;

// Where the gifts drawn in this frame want their tags: a gift that lands or is carried off
// leaves the list in the frame it is last drawn, and still shows its tag in that frame.
struct TTagPlace {
    int Color;
    double X, Y;
};
std::vector<TTagPlace> TagsDue;

bool LandingCounts() {
    return GameShown == 1 || PracticeShown == 1;
}

} // namespace

int TGift::Reset() {
    MidHandleImage(GiftImage);
    GiftList->Clear();
    return 0;
}

std::shared_ptr<TGift> TGift::Create(TSled& sled) {
    auto gift = std::make_shared<TGift>();
    GiftList->AddLast(gift);
    gift->Sled = &sled;

    // The houses ahead of the sled: 1 to 4 flying right, 0 to 3 flying left.
    const int ahead = sled.Speed > 0 ? 1 : 0;
    int color = 0;
    do {
        color = Rand(0, 5);
    } while (TLight::IsOn(color, ahead, ahead + HOUSES_AHEAD) == 0);
    gift->Color = color;

    gift->Bonus = 1 + (TRACK_COUNT - 1 - sled.Track) * HEIGHT_PER_TRACK;
    gift->xSpeed = sled.Speed;
    gift->x = sled.x + HANG_X + (ahead == 0 ? SLED_LENGTH : 0);
    gift->y = TrackTop(sled.Track) + HANG_Y;
    ++GiftsLoaded;
    return gift;
}

int TGift::Control() {
    TagsDue.clear();
    SetOrigin(0, 0); // the craters left it displaced
    GiftList->ForEach([](TGift& gift) { gift.Draw(); });
    SetRotation(0);
    return 0;
}

int TGift::DrawTags() {
    SetAlpha(FieldVisibility());
    for (const TTagPlace& tag : TagsDue) DrawColourTag(tag.Color, tag.X, tag.Y, TAG_SCALE);
    TagsDue.clear();
    return 0;
}

int TGift::Draw() {
    if (!Sled) ySpeed += GRAVITY * FrameMillis;
    x += xSpeed * FrameMillis;
    y += ySpeed * FrameMillis;
    Impact();

    const TColor& color = Palette[size_t(Color)];
    SetScale(1, 1);
    SetColor(color.Red, color.Green, color.Blue);
    SetAlpha(FieldVisibility());
    SetRotation(xSpeed * ySpeed * ROTATION_FACTOR);
    DrawImage(GiftImage, x, y, 0);
    if (ColourTagsShown()) TagsDue.push_back({Color, x, y - TAG_ABOVE});
    return 0;
}

int TGift::Impact() {
    if (y <= GROUND_Y) return 0;
    TCrater::Create(int(x));

    // While the play field fades in or out a landing neither scores nor costs.
    if (LandingCounts()) {
        bool hit = false;
        for (int house = 0; house < HOUSE_COUNT; ++house) {
            TLight& light = Lights[size_t(house)];
            if (x >= HouseLeft(house) && x < HouseLeft(house) + HOUSE_SPAN &&
                light.Color == Color) {
                // Accuracy (100 at the centre, 0 at the span's left end) times speed times
                // height, left to right in doubles.
                const double accuracy = (50 - std::fabs(x - HouseCentre(house))) * 2;
                const int points = int(accuracy * std::fabs(xSpeed * 20) * Bonus);
                TScore::Create(int(x), GROUND_Y, points);
                light.Change();
                hit = true;
            }
        }
        if (!hit) {
            TMusic::Miss();
            --OrdersLeft;
        } else {
            TMusic::Score();
            // Judged on the colours after the change; paid once over every house.
            const int bonus = TLight::Patterns();
            if (bonus != 0) {
                for (int house = 0; house < HOUSE_COUNT; ++house) {
                    TScore::Create(HouseCentre(house), LightBonusY[size_t(house)], bonus);
                }
            }
        }
    }
    GiftList->Remove(this);
    return 0;
}

// The colour help as the real renderer draws it in a game frame: the six gift tags and the
// tags over the lights, read back and seen as three kinds of colour blindness (Machado,
// Oliveira and Fernandes 2009, severity 1.0, applied to linear RGB) and in greyscale.
// Every two symbols must differ clearly in shape: the prints (the dark symbol on the paper,
// filled, as the frame shows it) share less than MAX_IOU of their union, at the alignment
// within a pixel each way that makes them most alike. Half the union is the line: above it
// two shapes are more alike than not; the six symbols stay below 0.45. Every symbol must
// stand out from its paper: a contrast ratio of at least MIN_CONTRAST.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "audio/TMusic.h"
#include "bench/BusyWorld.h"
#include "field/FieldGlobals.h"
#include "field/WorldState.h"
#include "platform/Clock.h"
#include "platform/sdl/SdlScreenshot.h"
#include "shell/ShellGlobals.h"
#include "shell/TGame.h"

namespace {

constexpr double MAX_IOU = 0.5;
constexpr double MIN_CONTRAST = 3.0;
const char* const SYMBOLS[6] = {"heart", "star", "fir tree", "snowflake", "crescent", "candy cane"};

using TMatrix = std::array<std::array<double, 3>, 3>;
struct TVision {
    const char* Name;
    TMatrix Matrix;
    bool Grey;
};
const TVision Visions[] = {
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}},
     false},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}},
     false},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}},
     false},
    {"greyscale", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, true},
};

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance of a pixel as the vision sees it (a grey picture keeps the luminance).
double Luminance(uint32_t pixel, const TVision& vision) {
    const std::array<double, 3> rgb = {Linear(int((pixel >> 16) & 0xFF)),
                                       Linear(int((pixel >> 8) & 0xFF)), Linear(int(pixel & 0xFF))};
    std::array<double, 3> seen{};
    for (size_t row = 0; row < 3; ++row) {
        for (size_t col = 0; col < 3; ++col) seen[row] += vision.Matrix[row][col] * rgb[col];
        seen[row] = std::clamp(seen[row], 0.0, 1.0);
    }
    return 0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2];
}

// One tag in the frame: its print (the dark symbol) as a mask over a square around its
// centre, and the contrast of the print with the paper.
struct TTag {
    int Size = 0;
    std::vector<bool> Print;
    double Contrast = 0;
};

TTag ReadTag(const TPixmap& frame, double cx, double cy, double radius, const TVision& vision) {
    TTag tag;
    tag.Size = int(std::ceil(2 * radius)) + 2;
    const int left = int(std::floor(cx)) - tag.Size / 2, top = int(std::floor(cy)) - tag.Size / 2;
    std::vector<double> lum(size_t(tag.Size * tag.Size), -1);
    std::vector<double> inside;
    for (int y = 0; y < tag.Size; ++y) {
        for (int x = 0; x < tag.Size; ++x) {
            const double dx = left + x + 0.5 - cx, dy = top + y + 0.5 - cy;
            // Within the paper, clear of its rim.
            if (std::hypot(dx, dy) > 0.8 * radius) continue;
            const double l = Luminance(frame.ReadPixel(left + x, top + y), vision);
            lum[size_t(y * tag.Size + x)] = l;
            inside.push_back(l);
        }
    }
    std::sort(inside.begin(), inside.end());
    const double paper = inside[inside.size() * 9 / 10], ink = inside[inside.size() / 20];
    const double middle = (paper + ink) / 2;
    std::vector<double> paperPixels, inkPixels;
    tag.Print.assign(lum.size(), false);
    for (size_t i = 0; i < lum.size(); ++i) {
        if (lum[i] < 0) continue;
        tag.Print[i] = lum[i] < middle;
        (tag.Print[i] ? inkPixels : paperPixels).push_back(lum[i]);
    }
    auto median = [](std::vector<double>& values) {
        std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
        return values[values.size() / 2];
    };
    tag.Contrast = (median(paperPixels) + 0.05) / (median(inkPixels) + 0.05);
    return tag;
}

// Intersection over union of two prints, the second shifted by up to a pixel each way; the
// best alignment counts.
double Overlap(const TTag& a, const TTag& b) {
    double best = 0;
    for (int sy = -1; sy <= 1; ++sy) {
        for (int sx = -1; sx <= 1; ++sx) {
            int both = 0, either = 0;
            for (int y = 0; y < a.Size; ++y) {
                for (int x = 0; x < a.Size; ++x) {
                    const bool inA = a.Print[size_t(y * a.Size + x)];
                    const int bx = x + sx, by = y + sy;
                    const bool inB = bx >= 0 && by >= 0 && bx < b.Size && by < b.Size &&
                                     b.Print[size_t(by * b.Size + bx)];
                    both += inA && inB;
                    either += inA || inB;
                }
            }
            if (either > 0) best = std::max(best, double(both) / either);
        }
    }
    return best;
}

TSled Carrier; // holds the gifts still, as a sled does: no fall, no turn

// A game frame with a gift of every colour in the sky and the lights in the given colours,
// read back before it is presented.
TPixmap GameFrame(const std::array<int, 5>& lights) {
    TGame::Reset();
    SledNextMillis = ClockAdd(CurrentMillis, 100000); // no sled in the way
    for (int color = 0; color < 6; ++color) {
        auto gift = std::make_shared<TGift>();
        gift->Color = color;
        gift->x = 150 + 100 * color;
        gift->y = 250;
        gift->Sled = &Carrier;
        GiftList->AddLast(gift);
    }
    for (size_t i = 0; i < 5; ++i) Lights[i].Color = lights[i];
    TGame::Frame(); // every picture is a texture from now on
    TGame::Draw();
    return GrabBackBuffer();
}

constexpr std::array<double, 5> LIGHT_TAG_Y = {440, 486, 473, 451, 438};
constexpr double TAG_RADIUS = 11.2; // the paper, drawn at scale 1 on gifts and lights

} // namespace

TEST(ColourTagsRender, EverySymbolIsToldApartWithoutColourAndStandsOutFromItsPaper) {
    BusyWorld::OpenPracticeInRealTime();
    ASSERT_EQ(PracticeSlide->Value, 1) << "the play field is shown";
    TMusic::ColourHelpOn = 1;

    // The six gifts in one frame; the lights in two, so that each shows every colour once.
    const TPixmap first = GameFrame({0, 1, 2, 3, 4});
    const TPixmap second = GameFrame({5, 0, 1, 2, 3});
    double worstOverlap = 0, worstContrast = 1e9;
    for (const TVision& vision : Visions) {
        SCOPED_TRACE(vision.Name);
        std::vector<TTag> gifts, lights(6);
        for (int color = 0; color < 6; ++color) {
            gifts.push_back(ReadTag(first, 150 + 100 * color, 250 - 17, TAG_RADIUS, vision));
        }
        for (int house = 0; house < 5; ++house) {
            const double x = 160 + 120 * house, y = LIGHT_TAG_Y[size_t(house)];
            lights[size_t(house)] = ReadTag(first, x, y, TAG_RADIUS, vision);
            if (house == 0) lights[5] = ReadTag(second, x, y, TAG_RADIUS, vision);
        }
        for (const std::vector<TTag>* tags : {&gifts, &lights}) {
            const char* kind = tags == &gifts ? "gift" : "light";
            for (int a = 0; a < 6; ++a) {
                const TTag& tag = (*tags)[size_t(a)];
                EXPECT_GE(tag.Contrast, MIN_CONTRAST) << kind << " tag " << SYMBOLS[a];
                std::printf("%-12s %-5s %-10s contrast %.2f:1\n", vision.Name, kind, SYMBOLS[a],
                            tag.Contrast);
                worstContrast = std::min(worstContrast, tag.Contrast);
                for (int b = a + 1; b < 6; ++b) {
                    const double iou = Overlap(tag, (*tags)[size_t(b)]);
                    EXPECT_LT(iou, MAX_IOU) << kind << " tags " << SYMBOLS[a] << ", " << SYMBOLS[b];
                    worstOverlap = std::max(worstOverlap, iou);
                    std::printf("%-12s %-5s %-10s %-10s IoU %.3f\n", vision.Name, kind, SYMBOLS[a],
                                SYMBOLS[b], iou);
                }
            }
        }
    }
    std::printf("worst overlap %.3f (below %.2f), least contrast %.2f:1 (at least %.1f:1)\n",
                worstOverlap, MAX_IOU, worstContrast, MIN_CONTRAST);
    RecordProperty("worst_iou", std::to_string(worstOverlap));
    RecordProperty("least_contrast", std::to_string(worstContrast));
}

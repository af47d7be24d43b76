/*
 * Keeps the colour and mark of the five house lights, picks new colours at random and values
 * mirrored patterns. A landing gift that hits calls Change on the light first and Patterns after
 * it, so the new colour is the one judged. Paying a pattern clears the marks, so every light must
 * be marked again before the next bonus.
 */
#include "field/TLight.h"

#include <array>

#include "field/ColourTags.h"
#include "field/FieldGlobals.h"
#include "platform/Graphics.h"
#include "platform/Random.h"

namespace {
constexpr int LIGHT_LEFT = 80; // left edge of the first string; one house is 120 wide
constexpr int LIGHT_TOP = 449;
// The colour help's tag of each light hangs just above the top of its string, centred on
// the house, where the player looks for the light's colour.
constexpr std::array<int, 5> TAG_Y = {440, 486, 473, 451, 438};
} // namespace

int TLight::Init() {
    Lights = {};
    return 0;
}

int TLight::Reset() {
    for (TLight& light : Lights) light.TurnOn(-1);
    return 0;
}

// Indexes outside the array are skipped, and a range with first above last gives 0.
int TLight::IsOn(int color, int first, int last) {
    for (int i = first; i <= last; ++i) {
        if (i >= 0 && i < int(Lights.size()) && Lights[size_t(i)].Color == color) return 1;
    }
    return 0;
}

int TLight::Patterns() {
    for (const TLight& light : Lights) {
        if (light.Bonus == 0) return 0;
    }
    const int c0 = Lights[0].Color, c1 = Lights[1].Color, c2 = Lights[2].Color;
    // The marks survive a failed mirror test, so a later hit can still complete a pattern.
    if (c0 != Lights[4].Color || c1 != Lights[3].Color) return 0;

    int value = PATTERN_ALL_MIRRORED;
    if (c0 == c1 && c1 == c2) {
        value = PATTERN_ALL_SAME;
    } else if (c0 == c2) {
        // Colours 2, 5, 2, 5, 2 get here: the ends equal the centre but not their neighbours.
        value = PATTERN_ALTERNATING;
    } else if (c0 == c1) {
        value = PATTERN_CENTRE_ODD;
    } else if (c1 == c2) {
        value = PATTERN_ENDS_ODD;
    }
    TurnOffBonus();
    return value;
}

int TLight::TurnOffBonus() {
    for (TLight& light : Lights) light.Bonus = 0;
    return 0;
}

int TLight::Draw() {
    SetScale(1, 1);
    SetAlpha(1);
    SetBlend(BLEND_LIGHT);
    for (size_t i = 0; i < Lights.size(); ++i) {
        const TColor& color = Palette[size_t(Lights[i].Color)];
        SetColor(color.Red, color.Green, color.Blue);
        DrawImage(LightImage, LIGHT_LEFT + 120 * int(i), LIGHT_TOP, int(i));
    }
    SetBlend(BLEND_ALPHA);
    if (ColourTagsShown()) {
        for (size_t i = 0; i < Lights.size(); ++i) {
            DrawColourTag(Lights[i].Color, 160 + 120 * int(i), TAG_Y[i], 1);
        }
    }
    return 0;
}

int TLight::TurnOn(int except) {
    int color = 0;
    do {
        // Rand never gives -1, so Reset accepts the first draw.
        color = Rand(0, 5);
    } while (color == except);
    Color = color;
    Bonus = 1;
    return 0;
}

int TLight::Change() {
    return TurnOn(Color);
}

/*
 * Starts games by a scripted click, places gifts and sleds one frame short of a chosen spot, and
 * reads lettering back out of recorded draws. The placing helpers and SetLights change the game's
 * global state directly, while the text readers only look at the frame they are given.
 */
#include "PlayField.h"

#include <gtest/gtest.h>

#include "field/FieldGlobals.h"
#include "field/Street.h"
#include "platform/Utf8.h"

namespace PlayField {

void StartGame(Replay& replay, Mode mode) {
    const int y = mode == Mode::Scored ? 180 : 260;
    replay.Before(CLICK, [y] { Replay::Click(400, y); });
}

TGift& LandingGift(double x, double xSpeed, int color, double bonus) {
    auto gift = std::make_shared<TGift>();
    gift->Color = color;
    gift->xSpeed = xSpeed;
    // Ten milliseconds of travel back from the target: for x 400 and speed 0.5 the gift starts at
    // 395.
    gift->x = x - xSpeed * 10;
    // Compares doubles exactly, so a speed whose step rounds is reported here and not as a
    // puzzling failure later in the test.
    EXPECT_EQ(gift->x + xSpeed * 10, x) << "choose a speed that moves the gift exactly";
    gift->y = GROUND_Y - 1;
    gift->ySpeed = 0.5;
    gift->Bonus = bonus;
    GiftList->AddLast(gift);
    return *gift;
}

namespace {

TSled& AddSled(double x, double speed, int track) {
    TSled& sled = TSled::Launch(track);
    sled.Speed = speed;
    sled.x = x - speed * 10;
    EXPECT_EQ(sled.x + speed * 10, x) << "choose a speed that moves the sled exactly";
    return sled;
}

} // namespace

TSled& FlyingSled(double x, double speed, int track) {
    return AddSled(x, speed, track);
}

TSled& LoadedSled(double x, double speed, int track) {
    TSled& sled = AddSled(x, speed, track);
    sled.Gift = TGift::Create(sled).get(); // moves with the sled from here
    return sled;
}

void SetLights(const std::array<int, 5>& colors, int marked) {
    for (size_t i = 0; i < 5; ++i) {
        Lights[i].Color = colors[i];
        Lights[i].Bonus = marked;
    }
}

std::array<int, 5> LightColors() {
    std::array<int, 5> colors{};
    for (size_t i = 0; i < 5; ++i) colors[i] = Lights[i].Color;
    return colors;
}

std::vector<std::string> PopupTexts(const std::vector<TDrawCommand>& frame) {
    // Pop-ups are the gold lettering at a scale of 0.3; characters of one text share a y.
    std::vector<std::string> texts;
    double lastY = -1e9, lastX = 1e9;
    for (const TDrawCommand& draw : DrawsOf(frame, "grafiken/Schrift-Gold.png")) {
        // The expected scale is a float widened to double, about 0.300000012, which is not equal
        // to a plain 0.3.
        if (draw.ScaleX != double(0.3f)) continue;
        // A glyph at 0.3 is at most 20 pixels wide.
        if (texts.empty() || draw.Y != lastY || draw.X < lastX || draw.X > lastX + 20) {
            texts.emplace_back();
        }
        // Keeps one byte per glyph, where TextAt encodes each cell as UTF-8.
        texts.back() += char(draw.Frame);
        lastY = draw.Y;
        lastX = draw.X;
    }
    return texts;
}

std::string TextAt(const std::vector<TDrawCommand>& frame, const std::string& font, double y) {
    std::string text;
    for (const TDrawCommand& draw : DrawsOf(frame, font)) {
        if (draw.Y == y) AppendUtf8(text, char32_t(draw.Frame));
    }
    return text;
}

} // namespace PlayField

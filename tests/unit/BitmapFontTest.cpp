// The bitmap font: the width table in the blue channel, cells cut by the picture's width,
// measuring with one truncation, alignment and the code modulo 256.
#include <gtest/gtest.h>

#include "platform/Graphics.h"
#include "platform/PngFile.h"
#include "platform/headless/Headless.h"
#include "toolkit/TBitmapFont.h"

namespace {

// A font picture of the given size whose width table gives every code `width`, with a few
// codes set apart; the red, green and alpha of the table pixels are noise.
std::string FixtureFont(int width, int height, int defaultWidth,
                        std::vector<std::pair<int, int>> special = {}) {
    TPixmap picture(width, height);
    for (int code = 0; code < 256; ++code) {
        int advance = defaultWidth;
        for (auto [which, value] : special)
            if (which == code) advance = value;
        picture.WritePixel(code % 16, code / 16,
                           0x7F000000u | (uint32_t(code * 37 % 256) << 16) | (uint32_t(code) << 8) |
                               uint32_t(advance));
    }
    // Named after the test too: tests run side by side in processes of their own.
    const std::string path = testing::TempDir() + "font-" +
                             testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                             std::to_string(width) + "x" + std::to_string(height) + "-" +
                             std::to_string(defaultWidth) + ".png";
    EXPECT_TRUE(WritePng(path, picture));
    return path;
}

class BitmapFontTest : public testing::Test {
  protected:
    void SetUp() override {
        Headless::Reset();
        SetScale(1, 1);
    }
};

} // namespace

TEST_F(BitmapFontTest, CellSizeComesFromThePictureWidth) {
    struct Case {
        int Width, Height, Cell;
    };
    for (Case c : {Case{512, 512, 32}, Case{500, 500, 31}, Case{64, 64, 4}, Case{79, 64, 4}}) {
        SCOPED_TRACE(c.Width);
        auto font = TBitmapFont::Load(FixtureFont(c.Width, c.Height, 10));
        ASSERT_TRUE(font);
        EXPECT_EQ(font->_CharSize, c.Cell);
        EXPECT_EQ(font->_Image->FrameCount(), 256);
        EXPECT_EQ(font->_Image->Width, c.Cell);
    }
}

TEST_F(BitmapFontTest, WidthsComeFromTheBlueChannelOnly) {
    auto font = TBitmapFont::Load(FixtureFont(512, 512, 10, {{65, 30}, {255, 200}}));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->_CharWidth[65], 30); // pixel (1, 4)
    EXPECT_EQ(font->_CharWidth[255], 200);
    EXPECT_EQ(font->_CharWidth[66], 10);
}

TEST_F(BitmapFontTest, PicturesThatCannotServeAsFontsGiveNone) {
    EXPECT_FALSE(TBitmapFont::Load(testing::TempDir() + "no-such-font.png"));
    EXPECT_FALSE(TBitmapFont::Load(FixtureFont(512, 480, 10))); // too low for 16 rows of 32
    EXPECT_FALSE(TBitmapFont::Load(FixtureFont(15, 64, 10)));   // cells of no size
}

TEST_F(BitmapFontTest, WidthIsTruncatedOnceAtTheEnd) {
    auto font = TBitmapFont::Load(FixtureFont(512, 512, 21));
    ASSERT_TRUE(font);
    struct Case {
        std::string Text;
        double Scale;
        int Spacing;
        int Width;
    };
    const Case cases[] = {
        {"", 1, 0, 0},      {"", 1, 3, -3}, {"abc", 0.6, 0, 37}, // 37.8, not 3 x 12
        {"abc", 1, 2, 67},                                       // 3 x (21 + 2) - 2
        {"ab", 0.5, 4, 21},                                      // -4 + 2 x 25 x 0.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text + " at " + std::to_string(c.Scale));
        font->SetSpacing(c.Spacing);
        SetScale(c.Scale, 1);
        EXPECT_EQ(font->GetWidth(c.Text), c.Width);
    }
}

TEST_F(BitmapFontTest, DrawsEachGlyphAtThePenByAlignment) {
    auto font = TBitmapFont::Load(FixtureFont(512, 512, 20, {{'x', 21}, {'.', 17}}));
    ASSERT_TRUE(font);
    struct Case {
        int Align;
        double FirstX;
    };
    // "xxxx." is 4 x 21 + 17 = 101 pixels wide at scale 1.
    for (Case c :
         {Case{ALIGN_LEFT, 400}, Case{ALIGN_RIGHT, 299}, Case{ALIGN_CENTER, 350}, Case{7, 400}}) {
        SCOPED_TRACE(c.Align);
        Headless::Reset();
        font->Draw("xxxx.", 400, 30, c.Align);
        const auto& draws = Headless::CurrentFrame();
        ASSERT_EQ(draws.size(), 5u);
        EXPECT_EQ(draws[0].X, c.FirstX);
        EXPECT_EQ(draws[1].X, c.FirstX + 21);
        EXPECT_EQ(draws[4].Frame, '.');
        EXPECT_EQ(draws[4].Y, 30);
    }
}

TEST_F(BitmapFontTest, CharactersUseTheGlyphOfTheirCodeModulo256) {
    auto font = TBitmapFont::Load(FixtureFont(512, 512, 10, {{172, 17}, {220, 25}}));
    ASSERT_TRUE(font);
    Headless::Reset();
    font->Draw("\xE2\x82\xAC\xC3\x9C", 0, 0, ALIGN_LEFT); // the euro sign, then Ü
    const auto& draws = Headless::CurrentFrame();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].Frame, 172);
    EXPECT_EQ(draws[1].Frame, 220);
    EXPECT_EQ(draws[1].X, 17);
    EXPECT_EQ(font->GetWidth("\xE2\x82\xAC"), 17);
}

TEST_F(BitmapFontTest, TheGameFontsCoverEveryPrintableCharacter) {
    for (const char* path : {"grafiken/Schrift-Gold.png", "grafiken/Schrift-Silber.png"}) {
        SCOPED_TRACE(path);
        auto font = TBitmapFont::Load(path);
        ASSERT_TRUE(font);
        EXPECT_GE(font->_CharSize, 64);
        for (int code = 33; code < 256; ++code) {
            if (code >= 127 && code <= 160) continue;
            EXPECT_GT(font->_CharWidth[size_t(code)], 0) << "code " << code;
        }
        EXPECT_GT(font->_CharWidth[' '], 0);
        EXPECT_LT(font->_CharWidth[' '], font->_CharWidth['M']);
        for (char digit = '1'; digit <= '9'; ++digit)
            EXPECT_EQ(font->_CharWidth[size_t(digit)], font->_CharWidth['0']);
    }
}

// The browser decodes the pictures with stb_image, the desktop with libpng: every picture of
// the game must come out of both as the same pixels, or the web game would look otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/PngFile.h"
#include "platform/TPixmap.h"
#include "platform/web/StbPicture.h"

namespace {

// Each PNG lying directly in grafiken becomes its own parameterised test, which decodes it through
// ReadPng and ReadPngWithStb and compares alpha flag, size and pixels in that order. GamePictures
// runs while the tests are registered, before a test body starts, so the working directory must
// already be the one that holds grafiken; the directory iterator throws if it is absent. Two
// further tests use files they write to the temp directory.
std::vector<std::string> GamePictures() {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator("grafiken")) {
        if (entry.path().extension() == ".png") paths.push_back(entry.path().string());
    }
    // The directory iterator gives no fixed order, so sorting keeps the order of the tests the
    // same on each machine.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A picture with a palette and a transparent entry, one in grey, and one with 16 bits a
// channel: kinds the game's pictures might become, written by libpng from the same pixels.
TPixmap Sample() {
    TPixmap pixmap(7, 5);
    for (int y = 0; y < pixmap.Height; ++y) {
        for (int x = 0; x < pixmap.Width; ++x) {
            // The transparent diagonals win over the half-transparent column: (3, 0) has sum 3 and
            // gets alpha 0, while (3, 1) has sum 4 and gets 0x80.
            const uint32_t alpha = (x + y) % 3 == 0 ? 0u : (x == 3 ? 0x80u : 0xFFu);
            pixmap.WritePixel(x, y,
                              (alpha << 24) | uint32_t(x * 36) << 16 | uint32_t(y * 60) << 8 |
                                  uint32_t((x * y * 11) & 0xFF));
        }
    }
    return pixmap;
}

class StbPictures : public testing::TestWithParam<std::string> {};

TEST_P(StbPictures, DecodeToTheSamePixelsAsLibpng) {
    const std::optional<TPngPicture> png = ReadPng(GetParam());
    const std::optional<TPngPicture> stb = ReadPngWithStb(GetParam());
    ASSERT_TRUE(png.has_value());
    ASSERT_TRUE(stb.has_value());
    EXPECT_EQ(stb->HadAlpha, png->HadAlpha);
    ASSERT_EQ(stb->Pixmap.Width, png->Pixmap.Width);
    ASSERT_EQ(stb->Pixmap.Height, png->Pixmap.Height);
    // This form of std::mismatch does not know where the second range ends, so the fatal size
    // checks above have to come first.
    const auto mismatch = std::mismatch(png->Pixmap.Pixels.begin(), png->Pixmap.Pixels.end(),
                                        stb->Pixmap.Pixels.begin());
    if (mismatch.first != png->Pixmap.Pixels.end()) {
        // The index runs row by row: at width 7, index 16 is column 2, row 2.
        const auto at = mismatch.first - png->Pixmap.Pixels.begin();
        ADD_FAILURE() << "pixel " << at % png->Pixmap.Width << ", " << at / png->Pixmap.Width
                      << ": libpng " << std::hex << *mismatch.first << ", stb_image "
                      << *mismatch.second;
    }
}

INSTANTIATE_TEST_SUITE_P(Grafiken, StbPictures, testing::ValuesIn(GamePictures()),
                         [](const testing::TestParamInfo<std::string>& param) {
                             std::string name = std::filesystem::path(param.param).stem().string();
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name, and names must differ: a-b.png beside a_b.png would clash
                             // here.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(StbPictureKinds, OpaqueAndAlphaFilesAsLibpngReadsThem) {
    const std::string dir = testing::TempDir();
    const TPixmap pixmap = Sample();
    const std::string withAlpha = dir + "/stb_alpha.png", without = dir + "/stb_opaque.png";
    ASSERT_TRUE(WritePng(withAlpha, pixmap));
    ASSERT_TRUE(WritePngWithoutAlpha(without, pixmap));
    for (const std::string& path : {withAlpha, without}) {
        const std::optional<TPngPicture> png = ReadPng(path);
        const std::optional<TPngPicture> stb = ReadPngWithStb(path);
        ASSERT_TRUE(png && stb) << path;
        EXPECT_EQ(stb->HadAlpha, png->HadAlpha) << path;
        EXPECT_EQ(stb->Pixmap.Pixels, png->Pixmap.Pixels) << path;
    }
}

TEST(StbPictureKinds, MissingOrBrokenFileIsNoPicture) {
    const std::string broken = testing::TempDir() + "/stb_broken.png";
    FILE* file = std::fopen(broken.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // The eight signature bytes are right and no valid chunk follows, so a check of the signature
    // alone would not be enough to refuse it.
    std::fputs("\x89PNG\r\n\x1a\n not really", file);
    std::fclose(file);
    EXPECT_FALSE(ReadPngWithStb(broken).has_value());
    EXPECT_FALSE(ReadPngWithStb(testing::TempDir() + "/stb_no_such_file.png").has_value());
}

} // namespace

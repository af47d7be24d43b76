// Pictures decoded ahead on worker threads: the same pictures as a direct load, never a
// stale one, and a missing file still missing.
#include <gtest/gtest.h>

#include "platform/PngFile.h"
#include "platform/TImage.h"
#include "platform/TPicturePrefetch.h"

namespace {

std::string Fixture(const std::string& name, uint32_t colour) {
    TPixmap pixmap(3, 2);
    for (uint32_t& pixel : pixmap.Pixels) pixel = colour;
    const std::string path = testing::TempDir() + name;
    EXPECT_TRUE(WritePng(path, pixmap));
    return path;
}

uint32_t FirstPixel(const ImageRef& image) {
    return LockImage(image)->ReadPixel(0, 0);
}

} // namespace

TEST(PicturePrefetch, GivesWhatADirectLoadGives) {
    const std::string red = Fixture("prefetch-red.png", 0xFFFF0000u);
    const std::string missing = testing::TempDir() + "prefetch-missing.png";
    PrefetchPictures({red, missing});
    ImageRef image = LoadAnimImage(red, 1, 2, 1, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->FrameCount(), 2);
    EXPECT_EQ(FirstPixel(image), 0xFFFF0000u);
    EXPECT_FALSE(LoadImage(missing));
    // Taken once: the next load reads the file itself.
    EXPECT_EQ(FirstPixel(LoadImage(red)), 0xFFFF0000u);
}

TEST(PicturePrefetch, ANewPrefetchNeverHandsOutAnOldPicture) {
    const std::string path = Fixture("prefetch-changing.png", 0xFF00FF00u);
    PrefetchPictures({path}); // never taken
    Fixture("prefetch-changing.png", 0xFF0000FFu);
    PrefetchPictures({path});
    EXPECT_EQ(FirstPixel(LoadImage(path)), 0xFF0000FFu);
    ClearPrefetchedPictures();
}

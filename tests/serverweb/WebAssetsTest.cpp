// The files the page loads come out of the program itself, byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "server/page/WebAssets.h"

namespace {

// The tests run in the source tree.
std::string FileBytes(const char* path) {
    // A file that can't be opened yields an empty string and no error; the font test therefore
    // checks the size before comparing.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

// The font and its licence, which has to travel with it; and the game's icon, which every
// browser asks a site for at /favicon.ico, the table page's visitors too. Each is the file
// as it is; the font, released and never changed, may be kept for a year.
TEST(WebAssets, ServesEachFileUnchangedWithItsType) {
    const struct {
        const char* Path;
        const char* File;
        const char* ContentType;
        const char* CacheControl;
    } cases[] = {
        {"/schrift/Vollkorn-Bold.ttf", "assets/art/fonts/Vollkorn-Bold.ttf", "font/ttf",
         "public, max-age=31536000, immutable"},
        {"/schrift/OFL.txt", "assets/art/fonts/Vollkorn-OFL.txt", "text/plain; charset=utf-8",
         "public, max-age=86400"},
        {"/favicon.ico", "packaging/web/favicon.ico", "image/x-icon", "public, max-age=86400"},
    };
    for (const auto& c : cases) {
        const TWebAsset* asset = FindWebAsset(c.Path);
        ASSERT_NE(asset, nullptr) << c.Path;
        EXPECT_EQ(asset->ContentType, c.ContentType) << c.Path;
        const std::string original = FileBytes(c.File);
        ASSERT_GT(original.size(), 1000u) << c.File;
        EXPECT_TRUE(asset->Bytes == original)
            << c.Path << ": " << asset->Bytes.size() << " bytes, file " << original.size();
        EXPECT_EQ(asset->CacheControl, c.CacheControl) << c.Path;
    }
}

TEST(WebAssets, FindsOnlyItsOwnPaths) {
    // A query after the path is ignored, so both calls return the same entry. The path itself must
    // match exactly: different letter case, a missing or extra slash and an unresolved ".." each
    // give null.
    EXPECT_EQ(FindWebAsset("/schrift/Vollkorn-Bold.ttf?v=2"), FindWebAsset(WEB_FONT_PATH));
    for (const char* path : {"/", "/schrift/", "/schrift", "/schrift/vollkorn-bold.ttf",
                             "/schrift/../schrift/Vollkorn-Bold.ttf", "schrift/Vollkorn-Bold.ttf",
                             "/schrift/Vollkorn-Bold.ttf/", ""}) {
        EXPECT_EQ(FindWebAsset(path), nullptr) << path;
    }
}

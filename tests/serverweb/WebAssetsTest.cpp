// The files the page loads come out of the program itself, byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "server/page/WebAssets.h"

namespace {

// The tests run in the source tree.
std::string FileBytes(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

TEST(WebAssets, ServesTheFontUnchangedAndCachedForLong) {
    const TWebAsset* font = FindWebAsset("/schrift/Vollkorn-Bold.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->ContentType, "font/ttf");
    const std::string original = FileBytes("assets/art/fonts/Vollkorn-Bold.ttf");
    ASSERT_GT(original.size(), 100000u);
    EXPECT_TRUE(font->Bytes == original)
        << "embedded " << font->Bytes.size() << " bytes, file " << original.size();
    EXPECT_NE(font->CacheControl.find("max-age=31536000"), std::string::npos);
}

TEST(WebAssets, ServesTheFontsLicenceBesideIt) {
    const TWebAsset* licence = FindWebAsset("/schrift/OFL.txt");
    ASSERT_NE(licence, nullptr);
    EXPECT_EQ(licence->ContentType, "text/plain; charset=utf-8");
    EXPECT_EQ(licence->Bytes, FileBytes("assets/art/fonts/Vollkorn-OFL.txt"));
}

// Every browser asks a site for /favicon.ico, the table page's visitors too: the game's icon.
TEST(WebAssets, ServesTheGamesFaviconAtTheSitesRoot) {
    const TWebAsset* favicon = FindWebAsset("/favicon.ico");
    ASSERT_NE(favicon, nullptr);
    EXPECT_EQ(favicon->ContentType, "image/x-icon");
    const std::string original = FileBytes("packaging/web/favicon.ico");
    ASSERT_GT(original.size(), 1000u);
    EXPECT_TRUE(favicon->Bytes == original);
    EXPECT_FALSE(favicon->CacheControl.empty());
}

TEST(WebAssets, FindsOnlyItsOwnPaths) {
    EXPECT_EQ(FindWebAsset("/schrift/Vollkorn-Bold.ttf?v=2"), FindWebAsset(WEB_FONT_PATH));
    for (const char* path : {"/", "/schrift/", "/schrift", "/schrift/vollkorn-bold.ttf",
                             "/schrift/../schrift/Vollkorn-Bold.ttf", "schrift/Vollkorn-Bold.ttf",
                             "/schrift/Vollkorn-Bold.ttf/", ""}) {
        EXPECT_EQ(FindWebAsset(path), nullptr) << path;
    }
}

#include "server/page/WebAssets.h"

#include <map>

#include "server/page/WebAssetData.h"

namespace {

std::string Bytes(const unsigned char* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Anyone may read the tables and the game; the game's own path takes only its POST.
constexpr const char* ROBOTS = "User-agent: *\nDisallow: /xmq/\n";

const std::map<std::string, TWebAsset>& Assets() {
    // The font is the released file, kept unchanged: a browser may keep it for a year. A
    // different font would come under a different name.
    static const std::map<std::string, TWebAsset> assets{
        {WEB_FONT_PATH,
         {"font/ttf", Bytes(WebAssetData::Font, WebAssetData::FontSize),
          "public, max-age=31536000, immutable"}},
        {WEB_FONT_LICENCE_PATH,
         {"text/plain; charset=utf-8",
          Bytes(WebAssetData::FontLicence, WebAssetData::FontLicenceSize),
          "public, max-age=86400"}},
        // Asked for by every browser that shows the page (and the game, should it be served
        // elsewhere without its own); a new icon reaches them within a day.
        {WEB_FAVICON_PATH,
         {"image/x-icon", Bytes(WebAssetData::Favicon, WebAssetData::FaviconSize),
          "public, max-age=86400"}},
        {WEB_ROBOTS_PATH, {"text/plain; charset=utf-8", ROBOTS, "public, max-age=86400"}},
    };
    return assets;
}

} // namespace

const TWebAsset* FindWebAsset(const std::string& path) {
    const auto found = Assets().find(path.substr(0, path.find('?')));
    return found == Assets().end() ? nullptr : &found->second;
}

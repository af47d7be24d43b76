#pragma once
// The bytes of the files compiled into the server; the build generates their definitions from
// the files in assets/art/fonts/ and packaging/web/.
#include <cstddef>

namespace WebAssetData {
extern const unsigned char Font[];
extern const std::size_t FontSize;
extern const unsigned char FontLicence[];
extern const std::size_t FontLicenceSize;
extern const unsigned char Favicon[];
extern const std::size_t FaviconSize;
} // namespace WebAssetData

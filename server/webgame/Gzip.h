#pragma once
// gzip as a browser takes it (Content-Encoding: gzip), made once per file and kept.
#include <string>
#include <string_view>

// `bytes` in gzip's format at zlib's highest level; "" when zlib fails.
std::string Gzip(std::string_view bytes);

#pragma once
// What a file of the browser game is, by its name's ending: the content type it is sent with,
// and whether gzip makes it smaller (text and WebAssembly do; pictures and sound are
// compressed already).
#include <string_view>

struct TGameFileKind {
    const char* ContentType;
    bool Compressible;
};

TGameFileKind GameFileKind(std::string_view name);

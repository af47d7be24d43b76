#pragma once
// The game sends and reads names as one byte per character (the character codes 0 to 255);
// the database keeps them as text. These convert between the two.
#include <string>

// Each byte becomes the character of that code, as UTF-8.
std::string Latin1ToUtf8(const std::string& bytes);
// Each character becomes the byte of its code's low eight bits, as the game's own file and
// request do with a character beyond 255.
std::string Utf8ToLatin1(const std::string& text);

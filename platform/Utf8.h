#pragma once
// The game keeps its texts as UTF-8. Each character is one code point; bytes that are not
// valid UTF-8 are read as the character of their own value, so no input is ever rejected.
#include <string>

std::u32string DecodeUtf8(const std::string& text);
std::string EncodeUtf8(const std::u32string& text);
void AppendUtf8(std::string& text, char32_t character);

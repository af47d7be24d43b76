#pragma once
// The program's standard output.
#include <string>

// Writes the text as it is (no line break is added) and flushes it, so that it is out even
// when the program is killed a moment later.
void WriteStandardOutput(const std::string& text);

/*
 * Writes by length, so zero bytes inside the text are kept.
 */
#include "platform/StandardOutput.h"

#include <cstdio>

void WriteStandardOutput(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

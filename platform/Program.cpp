/*
 * Holds the application title and reports fatal errors, flushing the message before EndProgram
 * ends the process.
 */
#include "platform/Program.h"

#include <cstdio>

namespace {
std::string Title;
}

void SetAppTitle(const std::string& title) {
    Title = title;
}
const std::string& AppTitle() {
    return Title;
}

void FatalError(const std::string& message) {
    std::fprintf(stderr, "glitzerpost: %s\n", message.c_str());
    std::fflush(stderr);
    EndProgram(1);
}

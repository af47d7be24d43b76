// Standard output in the browser goes to the page's console (Module.print), a line at a
// time. The console cannot continue a line later, and what is written must be out at once
// (the player may close the page), so the end of each write ends a console line too.
#include <emscripten/emscripten.h>

#include "platform/StandardOutput.h"

namespace {

void PrintLine(const std::string& line) {
    EM_ASM({ out(UTF8ToString($0)); }, line.c_str());
}

} // namespace

void WriteStandardOutput(const std::string& text) {
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        PrintLine(text.substr(start, end - start));
        start = end + 1;
    }
    if (start < text.size()) PrintLine(text.substr(start));
}

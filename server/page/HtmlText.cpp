#include "server/page/HtmlText.h"

#include <cstdint>

namespace {

const char REPLACEMENT[] = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0 when there is none
// (a stray continuation byte, a sequence cut short, an overlong form, a surrogate, or a code
// point past U+10FFFF).
size_t SequenceLength(std::string_view text, char32_t& code) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(0);
    size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1Fu, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0Fu, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07u, minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// C0 and C1 controls: a browser shows nothing sensible for them, and some it would even
// reinterpret. The game's font has no picture for them either.
bool IsControl(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

// The five characters that could end a text or an attribute value, written as references.
const char* Reference(char32_t code) {
    switch (code) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    case '\'':
        return "&#39;";
    default:
        return nullptr;
    }
}

} // namespace

std::string HtmlText(std::string_view utf8) {
    std::string html;
    html.reserve(utf8.size() + utf8.size() / 4);
    while (!utf8.empty()) {
        char32_t code = 0;
        const size_t length = SequenceLength(utf8, code);
        if (length == 0) {
            html += REPLACEMENT;
            utf8.remove_prefix(1);
            continue;
        }
        if (const char* reference = Reference(code)) {
            html += reference;
        } else if (IsControl(code)) {
            html += REPLACEMENT;
        } else {
            html.append(utf8.substr(0, length));
        }
        utf8.remove_prefix(length);
    }
    return html;
}

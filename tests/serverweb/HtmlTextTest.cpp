// Names are whatever a game sent: each must come out as text, never as markup, and never break
// the page's encoding.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "server/page/HtmlText.h"

namespace {

struct TTextCase {
    const char* What;
    std::string Utf8;
    std::string Html;
};

// Has to share the namespace of TTextCase for GoogleTest to find it; failures then show the
// description, not the raw text under test.
void PrintTo(const TTextCase& c, std::ostream* out) {
    *out << c.What;
}

// Bytes that are not valid UTF-8 give one U+FFFD each in these cases: the three bytes ED A0 80
// become three. The overlong C0 BC would decode to 0x3C, which is '<', so it must be refused
// before any decoding. The control-character literal is split in two because B is a hex digit, and
// \x01B would be read as a single escape.
const TTextCase TEXT_CASES[] = {
    {"plain letters stay", "Rudolph", "Rudolph"},
    {"a script tag becomes text", "<script>alert(1)</script>",
     "&lt;script&gt;alert(1)&lt;/script&gt;"},
    {"both quotes and the ampersand, for attributes too", "\"&'", "&quot;&amp;&#39;"},
    {"an image with a handler", "<img src=x onerror=alert(1)>",
     "&lt;img src=x onerror=alert(1)&gt;"},
    {"an existing reference is not taken as one", "&lt;", "&amp;lt;"},
    {"umlauts pass unchanged", "Änne Müller", "Änne Müller"},
    {"the euro sign as the game keeps it (code 172) passes", "Preis 5\u00AC", "Preis 5\u00AC"},
    {"characters beyond Latin-1 pass", "\u20AC \U0001F384", "\u20AC \U0001F384"},
    {"a control character is replaced",
     "A\x01"
     "B\tC",
     "A\uFFFDB\uFFFDC"},
    {"a C1 control (code 128) is replaced, not left to be read as a euro sign", "A\u0080B",
     "A\uFFFDB"},
    {"a lone Latin-1 byte is replaced", "M\xFCller", "M\uFFFDller"},
    {"a sequence cut short at the end is replaced", "ab\xC3", "ab\uFFFD"},
    {"an overlong slash cannot hide a tag's end", "\xC0\xAF", "\uFFFD\uFFFD"},
    {"an overlong '<' is replaced, not decoded", "\xC0\xBCscript", "\uFFFD\uFFFDscript"},
    {"a surrogate is replaced", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
    {"past U+10FFFF is replaced", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"empty stays empty", "", ""},
};

class HtmlTextCases : public testing::TestWithParam<TTextCase> {};

} // namespace

// Whole strings are compared, so a character dropped or escaped twice fails just as one left
// unescaped does.
TEST_P(HtmlTextCases, IsTheSafeText) {
    EXPECT_EQ(HtmlText(GetParam().Utf8), GetParam().Html);
}

INSTANTIATE_TEST_SUITE_P(Names, HtmlTextCases, testing::ValuesIn(TEXT_CASES));

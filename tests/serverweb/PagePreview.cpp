// server_page_preview DIR [--empty]: writes the table page for a fixed set of rows to
// DIR/index.html and the files it loads under DIR/schrift/, as the server would serve them, so
// that a browser can show it from a plain file server. --empty leaves both lists empty.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "server/page/TablePage.h"
#include "server/page/WebAssets.h"

namespace {

constexpr int64_t CHRISTMAS_EVE = 1798135200; // 24.12.2026 18:00 UTC
// 32 bits wide, like the timestamps it is subtracted from.
constexpr int32_t DAY = 86400;

// Hostile names among ordinary ones; the browser test looks for them by their text.
const char* const SEASON_NAMES[] = {"Christkind",
                                    "Rudolph",
                                    "Änne Müller",
                                    "Jörg",
                                    "Weihnachtsmann",
                                    "Grüße",
                                    "Yvonne",
                                    "<script>alert(1)</script>",
                                    "Quirin",
                                    "Zoë",
                                    "Björn-Jürgen",
                                    "<img src=x onerror=alert(1)>",
                                    "\"&'",
                                    "Preis 5\u00AC",
                                    "Zwanzig Zeichen lang",
                                    "Knecht Ruprecht",
                                    "Frau Holle",
                                    "Lebkuchen",
                                    "Schneeflocke",
                                    "Nussknacker",
                                    "Tannenbaum",
                                    "Glühwein",
                                    "Spekulatius",
                                    "Stollen"};

const char* const ALL_TIME_NAMES[] = {
    "Rentier",    "Polarstern",   "Schlittenhund", "Zimtstern",     "Marzipan",      "Engelchen",
    "Wichtel",    "Kerze",        "Mistelzweig",   "Rauschgold",    "Pfefferkuchen", "Eiszapfen",
    "Schneemann", "Krippenspiel", "Lametta",       "Vanillekipferl"};
constexpr size_t ALL_TIME_NAME_COUNT = std::size(ALL_TIME_NAMES);

std::vector<TStoredEntry> SeasonRows() {
    std::vector<TStoredEntry> rows;
    int32_t score = 98765;
    int32_t when = static_cast<int32_t>(CHRISTMAS_EVE);
    for (const char* name : SEASON_NAMES) {
        rows.push_back({0, name, score, when, 0, 0, 0, false, true, ""});
        score -= 2113 + (score % 7) * 311;
        when -= DAY;
    }
    return rows;
}

// This season's rows among older ones, best first as the store gives them. At the top the
// widest a row gets: the highest score there is, and a name of one long word.
std::vector<TStoredEntry> AllTimeRows() {
    std::vector<TStoredEntry> rows = SeasonRows();
    rows.push_back({0, "Lichterkettenwichtel", 2147483647, 1767225600, 0, 0, 0, false, true, ""});
    rows.push_back({0, "Der Weihnachtsmann", 2147480000, 1767225600, 0, 0, 0, false, true, ""});
    const int32_t newYear2026 = 1767225600;
    for (int i = 0; rows.size() < 100; ++i) {
        const std::string name = std::string(ALL_TIME_NAMES[i % ALL_TIME_NAME_COUNT]) +
                                 (i < static_cast<int>(ALL_TIME_NAME_COUNT)
                                      ? ""
                                      : " " + std::to_string(i / ALL_TIME_NAME_COUNT + 1));
        rows.push_back({0, name, 131072 - i * 1409, newYear2026 - (i * 37 % 90) * DAY, 0, 0, 0,
                        false, true, ""});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const TStoredEntry& a, const TStoredEntry& b) {
        return a.Score > b.Score;
    });
    return rows;
}

bool Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    // A file that could not be opened leaves the stream failed, so that also comes out as false.
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv) {
    // A second argument other than --empty is refused, so from here on three arguments can only
    // mean the empty page. Wrong usage exits with 2, a failed write with 1.
    if (argc < 2 || argc > 3 || (argc == 3 && std::string(argv[2]) != "--empty")) {
        std::fprintf(stderr, "usage: server_page_preview DIR [--empty]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const bool empty = argc == 3;
    // Creates DIR itself as well when it is missing. It has to come first, since Write() makes no
    // directories.
    std::filesystem::create_directories(dir / "schrift");
    // The moment is fixed, so the page does not depend on the day it is made.
    bool written = Write(dir / "index.html",
                         empty ? RenderTablePage({}, {}, CHRISTMAS_EVE)
                               : RenderTablePage(SeasonRows(), AllTimeRows(), CHRISTMAS_EVE));
    for (const char* path : {WEB_FONT_PATH, WEB_FONT_LICENCE_PATH}) {
        // The first character is cut off, because joining with a path that starts with a slash
        // would discard dir. After a failure the remaining files are skipped.
        written = written && Write(dir / std::string(path).substr(1), FindWebAsset(path)->Bytes);
    }
    if (!written) {
        std::fprintf(stderr, "server_page_preview: cannot write to %s\n", argv[1]);
        return 1;
    }
    return 0;
}

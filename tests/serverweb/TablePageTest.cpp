// The table page: names shown as text and nothing else, the rows in the order and with the
// places and dates they were given, the season named, and a line instead of an empty table.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "PageMarkup.h"
#include "server/page/TablePage.h"

namespace {

// The time at which the page is rendered in these tests: 23 days and 18 hours after the start of 1
// December 2026.
constexpr int64_t CHRISTMAS_2026 = 1798135200; // 24.12.2026 18:00 UTC
constexpr int64_t JULY_2026 = 1784203200;      // 16.07.2026 12:00 UTC

// Sets the three fields these tests look at; the others keep whatever a default TStoredEntry
// holds. The default timestamp is the same moment as CHRISTMAS_2026 and fits into 32 bits.
TStoredEntry Entry(const std::string& name, int32_t score, int32_t timestamp = 1798135200) {
    TStoredEntry entry;
    entry.Name = name;
    entry.Score = score;
    entry.Timestamp = timestamp;
    return entry;
}

// The fourth name closes the table and opens an h1. The page writes those tags itself, so a check
// against PAGE_TAGS alone would not notice them; comparing the cell texts does.
const std::vector<std::string> HOSTILE_NAMES = {
    "<script>alert(1)</script>",
    "\"&'",
    "<img src=x onerror=alert(1)>",
    "</td></tr></table><h1>x",
    "Änne Müller",
    "Preis 5\u00AC", // the euro sign as the game keeps it: code 172
    "Zwanzig Zeichen lang",
};

// The score is lowered before each use, so the seven rows run from 8900 down to 8300 and no two
// tie.
std::vector<TStoredEntry> HostileRows() {
    std::vector<TStoredEntry> rows;
    int32_t score = 9000;
    for (const auto& name : HOSTILE_NAMES) rows.push_back(Entry(name, score -= 100));
    return rows;
}

// Everything the page itself writes; a name that became markup would add to it.
const std::set<std::string> PAGE_TAGS = {"html", "head",   "meta",   "title", "style", "body",
                                         "div",  "header", "p",      "h1",    "main",  "section",
                                         "h2",   "table",  "thead",  "tr",    "th",    "tbody",
                                         "td",   "time",   "footer", "a"};

} // namespace

TEST(TablePage, ShowsEveryNameAsTextAndNoMarkupFromIt) {
    const std::string page = RenderTablePage(HostileRows(), HostileRows(), CHRISTMAS_2026);
    // The same rows go into both lists, so the names are expected twice over, first from one table
    // and then from the other.
    std::vector<std::string> bothTables = HOSTILE_NAMES;
    bothTables.insert(bothTables.end(), HOSTILE_NAMES.begin(), HOSTILE_NAMES.end());
    EXPECT_EQ(CellTexts(page, "name"), bothTables);

    for (const auto& tag : TagNames(page)) EXPECT_TRUE(PAGE_TAGS.count(tag)) << "<" << tag << ">";
    for (const auto& attribute : AttributeNames(page)) {
        // rfind with position 0 can match only at the very start, so this refuses attribute names
        // that begin with "on", as event handlers do, and not those that merely contain it.
        EXPECT_NE(attribute.rfind("on", 0), 0u) << attribute;
        EXPECT_NE(attribute, "src");
    }
    // A search of the raw page, which holds even if the test's own reading of the markup were to
    // miss a tag.
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("<img"), std::string::npos);
}

TEST(TablePage, KeepsTheOrderGivenAndNumbersThePlaces) {
    // Not sorted by score: the store's order, ties included, is the table's.
    const std::vector<TStoredEntry> rows = {Entry("Christkind", 500), Entry("Rudolph", 900),
                                            Entry("Zoë", 500), Entry("Quirin", 0)};
    // The second list is empty, so the cells found below come from the season's table alone.
    const std::string page = RenderTablePage(rows, {}, CHRISTMAS_2026);
    EXPECT_EQ(CellTexts(page, "name"),
              (std::vector<std::string>{"Christkind", "Rudolph", "Zoë", "Quirin"}));
    // Places count the rows and not the scores: the two rows with 500 get 1. and 3., and do not
    // share a place.
    EXPECT_EQ(CellTexts(page, "place"), (std::vector<std::string>{"1.", "2.", "3.", "4."}));
    EXPECT_EQ(CellTexts(page, "score"), (std::vector<std::string>{"500", "900", "500", "0"}));
}

TEST(TablePage, ShowsAtMostOneHundredRows) {
    std::vector<TStoredEntry> rows;
    // Five rows more than the limit, so that the page has something to cut off.
    for (int i = 0; i < TABLE_PAGE_ROWS + 5; ++i)
        rows.push_back(Entry("P" + std::to_string(i), 1000 - i));
    const auto places = CellTexts(RenderTablePage({}, rows, CHRISTMAS_2026), "place");
    // The 100 is written out here, so changing TABLE_PAGE_ROWS fails this test. ASSERT stops the
    // test at a wrong count, because front() and back() are undefined on an empty vector.
    ASSERT_EQ(places.size(), 100u);
    EXPECT_EQ(places.front(), "1.");
    EXPECT_EQ(places.back(), "100.");
}

// A timestamp of 0 is dated like the others, as 01.01.1970, and not left blank. The expected cells
// include the time element, since CellTexts returns the markup inside a cell along with its text.
TEST(TablePage, DatesEachRowInGermanFormInUtc) {
    const std::vector<TStoredEntry> rows = {
        Entry("Heiligabend", 3, 1798156799), // 24.12.2026 23:59:59 UTC, already the 25th in Berlin
        Entry("Schaltjahr", 2, 1835395200),  // 29.02.2028 00:00
        Entry("Ohne Zeit", 1, 0)};
    const std::string page = RenderTablePage(rows, {}, CHRISTMAS_2026);
    EXPECT_EQ(CellTexts(page, "date"),
              (std::vector<std::string>{"<time datetime=\"2026-12-24\">24.12.2026</time>",
                                        "<time datetime=\"2028-02-29\">29.02.2028</time>",
                                        "<time datetime=\"1970-01-01\">01.01.1970</time>"}));
}

TEST(TablePage, NamesTheRunningSeasonAndItsDays) {
    const std::string page = RenderTablePage({}, {}, CHRISTMAS_2026);
    EXPECT_NE(page.find("<h2 id=\"saison\">Saison 2026/27</h2>"), std::string::npos);
    // A season ends at 1 March, exclusive, so the last day shown has to be the one before: 28
    // February.
    EXPECT_NE(page.find("1. Dezember 2026 bis 28. Februar 2027 · läuft noch"), std::string::npos);
    EXPECT_NE(page.find("Stand: 24.12.2026, 18:00 Uhr (UTC)"), std::string::npos);
}

// Only the time of rendering differs from the test before. In July 2026 the latest 1 December is
// that of 2025, so that season is shown, and the next one begins a year after it started.
TEST(TablePage, OutsideTheWinterShowsTheSeasonThatEnded) {
    const std::string page = RenderTablePage({}, {}, JULY_2026);
    EXPECT_NE(page.find("<h2 id=\"saison\">Saison 2025/26</h2>"), std::string::npos);
    EXPECT_NE(page.find("1. Dezember 2025 bis 28. Februar 2026 · vorbei, die nächste beginnt am "
                        "1. Dezember 2026"),
              std::string::npos);
    // An ended season has its own line for an empty list, which does not invite anyone to take
    // first place.
    EXPECT_NE(page.find("In dieser Saison hat es niemand in die Bestenliste geschafft."),
              std::string::npos);
}

TEST(TablePage, EmptyListsShowALineInsteadOfATable) {
    const std::string empty = RenderTablePage({}, {}, CHRISTMAS_2026);
    const auto emptyTags = TagNames(empty);
    // Start tags are counted, so both lists being empty must leave no table at all, not even one
    // with just a heading row.
    EXPECT_EQ(std::count(emptyTags.begin(), emptyTags.end(), "table"), 0);
    EXPECT_NE(empty.find("Noch hat es niemand in die Bestenliste dieser Saison geschafft. Der "
                         "erste Platz wartet auf dich!"),
              std::string::npos);
    EXPECT_NE(empty.find("Noch hat es niemand in die Bestenliste geschafft. Der erste Platz "
                         "wartet auf dich!"),
              std::string::npos);

    // Only the empty one of the two gets the line.
    const std::string oneEmpty = RenderTablePage({}, {Entry("Rudolph", 1)}, CHRISTMAS_2026);
    const auto tags = TagNames(oneEmpty);
    EXPECT_EQ(std::count(tags.begin(), tags.end(), "table"), 1);
    EXPECT_NE(oneEmpty.find("dieser Saison geschafft"), std::string::npos);
    // The full stop right after "geschafft" and the missing "dieser Saison" make this the all-time
    // list's line; the season's line, which is present here, does not match it.
    EXPECT_EQ(oneEmpty.find("Noch hat es niemand in die Bestenliste geschafft."),
              std::string::npos);
}

TEST(TablePage, IsAGermanHtml5PageForPhonesWithItsOwnFont) {
    const std::string page = RenderTablePage({}, {}, CHRISTMAS_2026);
    // Being found at position 0 means that the page starts with exactly these bytes, with nothing
    // before the doctype.
    EXPECT_EQ(page.rfind("<!doctype html>\n<html lang=\"de\">", 0), 0u);
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"),
              std::string::npos);
    EXPECT_NE(page.find("<title>Glitzerpost – Bestenliste</title>"), std::string::npos);
    EXPECT_NE(page.find("<meta name=\"description\" content=\"Die Bestenliste von Glitzerpost"),
              std::string::npos);
    EXPECT_NE(page.find("<h1>Bestenliste</h1>"), std::string::npos);
    EXPECT_NE(page.find("src:url(\"/schrift/Vollkorn-Bold.ttf\")"), std::string::npos);
    EXPECT_NE(page.find("href=\"/schrift/OFL.txt\""), std::string::npos);
    EXPECT_EQ(page.find("http://"), page.find("http://www.w3.org/2000/svg")); // nothing from afar
    EXPECT_EQ(page.find("https://"), std::string::npos);
}

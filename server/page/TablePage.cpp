/*
 * Builds the whole HTML document of the score page in one string. RenderTablePage derives the
 * season and the shown time from `now`, writes head and header, then describes each of the two
 * lists as a TListView for AppendList, which calls AppendRow for its rows. Each helper appends to
 * the same string, so the order of the calls is the order on the page, and a helper has to close
 * the elements it opens. Player names go through HtmlText; the other values are literals, numbers
 * and formatted dates.
 */
#include "server/page/TablePage.h"

#include <algorithm>

#include "server/page/CalendarDate.h"
#include "server/page/HtmlText.h"
#include "server/page/TSeason.h"
#include "server/page/TablePageStyle.h"
#include "server/page/WebAssets.h"

namespace {

// One list: its heading, a line under it, and the table or, without rows, a line instead.
struct TListView {
    // Used as the id of the heading and as the label reference of section and table, so it has to
    // be unique on the page.
    const char* Id;
    // Heading, period and empty line go into the page unescaped: they must already be valid HTML
    // text.
    std::string Heading;
    std::string Period;
    // Borrowed from the caller and dereferenced without a check: never null, and alive until
    // AppendList returns.
    const std::vector<TStoredEntry>* Rows;
    const char* WhenEmpty;
};

void AppendRow(std::string& page, int place, const TStoredEntry& entry) {
    const TCalendarTime made = CalendarTime(entry.Timestamp);
    page += "<tr><td class=\"place\">" + std::to_string(place) + ".</td><td class=\"name\">" +
            HtmlText(entry.Name) + "</td><td class=\"score\">" + std::to_string(entry.Score) +
            "</td><td class=\"date\"><time datetime=\"" + IsoDate(made) + "\">" + GermanDate(made) +
            "</time></td></tr>\n";
}

void AppendList(std::string& page, const TListView& list) {
    page += "<section class=\"list\" aria-labelledby=\"" + std::string(list.Id) + "\">\n";
    page += "<h2 id=\"" + std::string(list.Id) + "\">" + list.Heading + "</h2>\n";
    page += "<p class=\"period\">" + list.Period + "</p>\n";
    // This early return has to close the section itself, as the closing tags below are not
    // reached.
    if (list.Rows->empty()) {
        page += "<p class=\"empty\">" + std::string(list.WhenEmpty) + "</p>\n</section>\n";
        return;
    }
    page += "<table aria-labelledby=\"" + std::string(list.Id) +
            "\">\n<thead><tr><th class=\"place\" scope=\"col\">Platz</th>"
            "<th class=\"name\" scope=\"col\">Name</th>"
            "<th class=\"score\" scope=\"col\">Punkte</th>"
            "<th class=\"date\" scope=\"col\">Datum</th></tr></thead>\n<tbody>\n";
    const size_t shown = std::min(list.Rows->size(), static_cast<size_t>(TABLE_PAGE_ROWS));
    // The place is simply the position in the list: two equal scores at the top show as 1. and 2.
    for (size_t i = 0; i < shown; ++i) AppendRow(page, static_cast<int>(i) + 1, (*list.Rows)[i]);
    page += "</tbody>\n</table>\n</section>\n";
}

std::string SeasonPeriod(const TSeason& season, int64_t now) {
    const std::string span = GermanLongDate(CalendarTime(season.From)) + " bis " +
                             GermanLongDate(CalendarTime(season.Until - 1));
    // Until is the first second of 1 March, so one second less names the last day of February, the
    // 28th or the 29th.
    if (season.Contains(now)) return span + " · läuft noch";
    // For StartYear 2025 and a `now` in July 2026 this is 1 December 2026.
    const int64_t next = StartOfDay(season.StartYear + 1, 12, 1);
    return span + " · vorbei, die nächste beginnt am " + GermanLongDate(CalendarTime(next));
}

} // namespace

std::string RenderTablePage(const std::vector<TStoredEntry>& season,
                            const std::vector<TStoredEntry>& allTime, int64_t now, bool linkGame,
                            bool outOfDate) {
    const TSeason current = SeasonAround(now);
    const TCalendarTime stand = CalendarTime(now);
    const bool running = current.Contains(now);

    std::string page;
    // An estimate that saves reallocations, not a limit: two lists of 100 entries reserve 16384 +
    // 256 * 200 = 67584 bytes.
    page.reserve(16384 + 256 * (season.size() + allTime.size()));
    page += "<!doctype html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<meta name=\"color-scheme\" content=\"dark\">\n"
            "<meta name=\"theme-color\" content=\"#070b24\">\n"
            "<meta name=\"description\" content=\"Die Bestenliste von Glitzerpost, dem "
            "Weihnachtsspiel: die besten 100 dieser Saison und aller Zeiten.\">\n"
            "<title>Glitzerpost – Bestenliste</title>\n<style>\n";
    // Goes in as it is, because browsers do not decode character references inside a style
    // element.
    page += TablePageStyle();
    page += "</style>\n</head>\n<body>\n<div class=\"sky\" aria-hidden=\"true\"></div>\n"
            "<div class=\"land\" aria-hidden=\"true\"></div>\n"
            "<header>\n<p class=\"game\">Glitzerpost</p>\n<h1>Bestenliste</h1>\n"
            "<p class=\"tagline\">Die besten 100 – in dieser Saison und aller Zeiten</p>\n";
    if (linkGame) {
        page += "<p class=\"play\"><a href=\"" + std::string(WEB_GAME_PATH) +
                "\">Jetzt im Browser spielen</a></p>\n";
    }
    page += "</header>\n";
    if (outOfDate) {
        page += "<p class=\"notice\" role=\"status\">Die Bestenliste ist vielleicht nicht "
                "aktuell: Die Datenbank antwortet gerade nicht. Neue Einträge werden gespeichert, "
                "sobald sie wieder antwortet.</p>\n";
    }
    page += "<main>\n";
    // The strings made for this view live until the call ends, which is as long as AppendList
    // needs them. An empty list invites players while the season runs and states the result once
    // it is over.
    AppendList(page, {"saison", current.Name(), SeasonPeriod(current, now), &season,
                      running ? "Noch hat es niemand in die Bestenliste dieser Saison geschafft. "
                                "Der erste Platz wartet auf dich!"
                              : "In dieser Saison hat es niemand in die Bestenliste geschafft."});
    AppendList(page, {"ewig", "Ewige Bestenliste", "Die Besten aus allen Saisons", &allTime,
                      "Noch hat es niemand in die Bestenliste geschafft. "
                      "Der erste Platz wartet auf dich!"});
    page += "</main>\n<footer>\n<p>Stand: " + GermanDate(stand) + ", " + GermanClock(stand) +
            " Uhr (UTC)</p>\n<p>Schrift: Vollkorn von Friedrich Althausen, "
            "<a href=\"" +
            std::string(WEB_FONT_LICENCE_PATH) +
            "\">SIL Open Font License 1.1</a></p>\n</footer>\n</body>\n</html>\n";
    return page;
}

/*
 * Assembles the page's style sheet from fixed CSS and three generated parts: the landscape and the
 * string of lights, both turned into data URLs by DataUrl, and the stars, written as a list of box
 * shadows. Style joins the parts in order, each fixed piece stopping in the middle of a
 * declaration where a generated value has to follow. TablePageStyle runs this once and hands out
 * the same string from then on.
 */
#include "server/page/TablePageStyle.h"

#include <cstdint>
#include <cstdio>

#include "server/page/WebAssets.h"

namespace {

// The far hills, firs and snowfield along the bottom of the window, as in the game's
// background.
const char* const LAND =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 1600 240' "
    "preserveAspectRatio='xMidYMax slice'><defs>"
    "<linearGradient id='a' x1='0' y1='0' x2='0' y2='1'>"
    "<stop offset='0' stop-color='#4b5e9c'/><stop offset='1' stop-color='#2c3c74'/>"
    "</linearGradient>"
    "<linearGradient id='b' x1='0' y1='0' x2='0' y2='1'>"
    "<stop offset='0' stop-color='#7d90c8'/><stop offset='1' stop-color='#4f62a0'/>"
    "</linearGradient>"
    "<linearGradient id='c' x1='0' y1='0' x2='0' y2='1'>"
    "<stop offset='0' stop-color='#c4d1f2'/><stop offset='1' stop-color='#8699d0'/>"
    "</linearGradient>"
    "<path id='f' d='M10 0L14 9H12L17 18H13.5L19.5 29H11.5V36H8.5V29H.5L6.5 18H3L8 9H6Z'/>"
    "</defs>"
    "<path fill='url(#a)' d='M0 120C180 86 330 78 520 104S860 66 1060 98S1420 72 1600 "
    "104V240H0Z'/>"
    "<g fill='#14303a'>"
    "<use href='#f' transform='translate(120 78) scale(.9)'/>"
    "<use href='#f' transform='translate(142 88) scale(.6)'/>"
    "<use href='#f' transform='translate(410 74) scale(1.1)'/>"
    "<use href='#f' transform='translate(436 88) scale(.7)'/>"
    "<use href='#f' transform='translate(700 70) scale(.8)'/>"
    "<use href='#f' transform='translate(980 56) scale(1.2)'/>"
    "<use href='#f' transform='translate(1006 74) scale(.7)'/>"
    "<use href='#f' transform='translate(1290 70) scale(.9)'/>"
    "<use href='#f' transform='translate(1480 66) scale(1.1)'/>"
    "<use href='#f' transform='translate(1506 82) scale(.6)'/>"
    "</g>"
    "<path fill='url(#b)' d='M0 168C240 136 480 146 760 160S1260 128 1600 156V240H0Z'/>"
    "<path fill='url(#c)' d='M0 206C300 184 700 194 1000 200S1400 186 1600 196V240H0Z'/>"
    "</svg>";

// A picture as a data URL in the style sheet. Encoding '<' and '>' as well as '#' keeps the
// sheet free of anything that looks like markup.
std::string DataUrl(const char* svg) {
    // The URL stands in double quotes, so the pictures must use single quotes for their
    // attributes. A '%' in a picture would pass unchanged and be read as the start of an escape.
    std::string url = "url(\"data:image/svg+xml,";
    for (const char* c = svg; *c; ++c) {
        // An unescaped '#' would begin the URL's fragment and cut the picture off at its first
        // colour or gradient reference.
        if (*c == '<' || *c == '>' || *c == '#') {
            // Room for '%', two hex digits and the terminating zero: '<' (0x3C) becomes %3C, '#'
            // (0x23) becomes %23.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned>(*c));
            url += escaped;
        } else {
            url += *c;
        }
    }
    return url + "\")";
}

// A string of the six house lights under the heading: the only bright colours of the game,
// hanging in scallops from a thin wire.
std::string LightString() {
    static const char* const COLOURS[6] = {"#ff5a5a", "#ffd84a", "#5ee07a",
                                           "#52dcf0", "#5a86ff", "#f060e0"};
    // 12 bulbs, 30 units apart, fill exactly the 360 units of the viewBox; change one of these and
    // the viewBox has to follow, as does the aspect ratio of header::after in Style.
    constexpr int BULBS = 12, SPAN = 30;
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 360 26'>"
                      "<path fill='none' stroke='#9fb2e0' stroke-opacity='.35' d='M0 5";
    // Each scallop is a quadratic curve from one multiple of SPAN to the next with its control
    // point halfway; the first is "Q15 17 30 5". The curve reaches half the way to the control
    // point, so the wire hangs down to y = 11, not 17.
    for (int i = 0; i < BULBS; ++i) {
        svg += " Q" + std::to_string(i * SPAN + SPAN / 2) + " 17 " +
               std::to_string((i + 1) * SPAN) + " 5";
    }
    svg += "'/>";
    for (int i = 0; i < BULBS; ++i) {
        // The same x as the control point, so a bulb sits at the lowest point of its scallop: its
        // top, 14 - 3.2 = 10.8, just meets the wire at 11. With 12 bulbs the six colours come
        // round twice.
        const std::string x = std::to_string(i * SPAN + SPAN / 2), colour = COLOURS[i % 6];
        // Later circles cover earlier ones, hence the order: wide faint glow, bulb, small white
        // glint.
        svg += "<circle cx='" + x + "' cy='14' r='7' fill='" + colour + "' fill-opacity='.18'/>" +
               "<circle cx='" + x + "' cy='14' r='3.2' fill='" + colour + "'/>" + "<circle cx='" +
               x + "' cy='13' r='1.1' fill='#fff' fill-opacity='.8'/>";
    }
    return DataUrl((svg + "</svg>").c_str());
}

// A few hundred stars of the game's warm white, most faint, a few bright, spread over the sky
// above the hills. Drawn from a fixed seed: the page looks the same at every request.
std::string StarField() {
    // Local to the call, so every call starts the same sequence again.
    uint32_t seed = 0x6C78'2412u;
    const auto next = [&seed](uint32_t range) {
        // A linear congruential generator; it relies on unsigned arithmetic wrapping at 2^32,
        // which a signed type would not guarantee.
        seed = seed * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat after very few steps, so they are dropped
        // before the remainder is taken. The result runs from 0 to range - 1.
        return (seed >> 8) % range;
    };
    std::string stars;
    for (int i = 0; i < 180; ++i) {
        // The three draws happen from left to right, and one more follows for alpha. Adding,
        // removing or reordering a draw moves the stars that come after it.
        const uint32_t x = next(1000), y = next(780), kind = next(100);
        // Kinds 0 to 69 get an opacity from 0.25 to 0.54, the others from 0.60 to 0.99. Either
        // branch draws exactly once, so the sequence stays in step.
        const double alpha = kind < 70 ? 0.25 + next(30) / 100.0 : 0.6 + next(40) / 100.0;
        // Kinds 88 to 96 grow by half a pixel on each side and 97 to 99 by a whole one, so the
        // larger stars all come from the brighter group.
        const double spread = kind < 88 ? 0.0 : kind < 97 ? 0.5 : 1.0;
        char star[96];
        // x and y are tenths, printed without floating point: x = 123 gives 12.3vw, and y ends at
        // 77.9vh, which leaves the bottom of the window to the hills. The comma goes before each
        // star but the first, since a trailing one would invalidate the whole box-shadow. The
        // longest entry has 45 characters, well within the buffer.
        std::snprintf(star, sizeof star, "%s%u.%uvw %u.%uvh 0 %.1fpx rgba(255,246,216,%.2f)",
                      i == 0 ? "" : ",", x / 10, x % 10, y / 10, y % 10, spread, alpha);
        stars += star;
    }
    return stars;
}

std::string Style() {
    std::string css;
    // The family name has to match the one in the body rule below. With font-display:swap the text
    // shows in a fallback font until this one has loaded.
    css += "@font-face{font-family:\"Glitzerpost Vollkorn\";src:url(\"";
    css += WEB_FONT_PATH;
    css += "\") format(\"truetype\");font-weight:700;font-style:normal;font-display:swap}\n";
    css +=
        R"css(:root{color-scheme:dark;--gold:linear-gradient(180deg,#fff2b0 22%,#e9b949 52%,#a86f12 86%);--silver:linear-gradient(180deg,#fff 22%,#c9d3e6 52%,#7d8aa6 90%);--land:clamp(120px,20vh,220px)}
*{box-sizing:border-box}
html{background:#070b24}
body{margin:0;min-height:100vh;padding:0 1rem calc(var(--land) + 1rem);color:#c9d3e6;font:700 1.0625rem/1.45 "Glitzerpost Vollkorn",Vollkorn,Georgia,"Times New Roman",serif;font-variant-numeric:lining-nums tabular-nums;-webkit-text-size-adjust:100%;text-size-adjust:100%}
.sky{position:fixed;inset:0;z-index:-3;background:linear-gradient(180deg,#070b24 0%,#0f1840 45%,#1b2a5e 80%,#24366e 100%)}
.sky::before{content:"";position:absolute;left:0;top:0;width:2px;height:2px;border-radius:50%;box-shadow:)css";
    // The stars are shadows of a single 2px dot in the top left corner. The dot has no background,
    // so it stays invisible itself, and offsets in vw and vh spread the stars over a window of any
    // size.
    css += StarField();
    css += R"css(}
.sky::after{content:"";position:absolute;top:48px;right:max(4vw,24px);width:64px;height:64px;border-radius:50%;background:radial-gradient(circle at 42% 40%,#fffbe8 0,#fff1c2 62%,#f3dd9c 100%);box-shadow:0 0 24px 6px rgba(255,241,194,.28),0 0 90px 40px rgba(255,233,168,.09),0 0 180px 90px rgba(143,160,216,.05)}
.land{position:fixed;left:0;right:0;bottom:0;height:var(--land);z-index:-2;background:)css";
    // The picture fills a strip of height --land; the body's bottom padding is that height plus
    // 1rem, so the footer can be scrolled clear of the hills.
    css += DataUrl(LAND);
    // Gold and silver lettering is a background clipped to the text, which needs the transparent
    // colour to show through. The .game rule must follow the shared gold rule, as it swaps the
    // gradient at equal specificity; the first three rows keep their gold over the later td rule
    // because their selector is more specific.
    css += R"css( center bottom/cover no-repeat}
header{text-align:center;padding:2.2rem 0 1.4rem}
h1,h2,.game,.gold,tbody tr:nth-child(-n+3) td{background-image:var(--gold);-webkit-background-clip:text;background-clip:text;color:transparent}
h1{margin:0;font-size:clamp(2.6rem,9vw,4.4rem);line-height:1.1;font-weight:700;letter-spacing:.02em;filter:drop-shadow(0 3px 2px #02040e) drop-shadow(0 0 1px #080b1e)}
.game{margin:0 0 .2rem;font-size:1rem;letter-spacing:.4em;text-transform:uppercase;padding-left:.4em;background-image:var(--silver);opacity:.9}
.tagline{margin:.9rem 0 0;color:#c9d3e6;font-size:1.05rem;text-wrap:balance}
.play{margin:1.1rem 0 0}
.play a{display:inline-block;padding:.4rem 1.3rem;border:1px solid rgba(233,185,73,.6);border-radius:999px;color:#e9b949;background:rgba(7,11,36,.6);text-decoration:none;font-size:1.1rem;letter-spacing:.03em}
.play a:hover,.play a:focus-visible{background:rgba(233,185,73,.14);color:#fff2b0}
header::after{content:"";display:block;width:min(26rem,86%);aspect-ratio:360/26;margin:1.1rem auto 0;background:)css";
    css += LightString();
    // With table-layout:fixed the name column, which has no width, takes what the others leave.
    // The media rules must stay last and the narrower one after the wider: at 25rem both apply,
    // and the later one wins.
    css += R"css( center/100% 100% no-repeat}
main{display:grid;grid-template-columns:repeat(auto-fit,minmax(min(100%,25rem),1fr));gap:1.5rem;align-items:start;max-width:66rem;margin:0 auto}
.list{background:linear-gradient(180deg,rgba(12,19,54,.86),rgba(7,11,36,.9));border:1px solid rgba(233,185,73,.28);border-radius:14px;padding:1.1rem 1.1rem 1.2rem;box-shadow:0 10px 30px rgba(2,4,14,.55),inset 0 1px 0 rgba(255,242,176,.08)}
h2{margin:0;text-align:center;font-size:1.75rem;line-height:1.2;filter:drop-shadow(0 2px 1px #02040e)}
.period{margin:.25rem 0 .9rem;text-align:center;font-size:.9rem;color:#9fb2e0}
.empty{margin:1.5rem .5rem 1rem;text-align:center;color:#c9d3e6;font-size:1.1rem;text-wrap:balance}
.notice{max-width:40rem;margin:0 auto 1.2rem;padding:.6rem 1rem;text-align:center;color:#ffe9b0;border:1px solid rgba(233,185,73,.5);border-radius:10px;background:rgba(12,19,54,.9)}
table{width:100%;border-collapse:collapse;table-layout:fixed}
th{padding:.2rem .45rem .45rem;font-size:.8rem;letter-spacing:.08em;text-transform:uppercase;color:#7d8aa6;border-bottom:1px solid rgba(233,185,73,.35);text-align:left}
td{padding:.28rem .45rem;background-image:var(--silver);-webkit-background-clip:text;background-clip:text;color:transparent;vertical-align:baseline}
tbody tr{border-bottom:1px solid rgba(159,178,224,.09)}
tbody tr:nth-child(-n+3){font-size:1.12em}
.place{width:3.4rem;text-align:right;padding-right:.7rem}
.name{overflow:hidden;text-overflow:ellipsis;overflow-wrap:normal;word-break:normal;hyphens:manual}
.score{width:8rem;text-align:right;white-space:nowrap;font-variant-numeric:lining-nums tabular-nums}
.date{width:6.6rem;text-align:right;white-space:nowrap;font-size:.86em;opacity:.8}
tbody tr:nth-child(-n+3) .date{font-size:.77em}
footer{max-width:66rem;margin:2rem auto 0;text-align:center;font-size:.85rem;color:#9fb2e0}
footer p{margin:.2rem 0}
footer a{color:#e9b949;text-decoration-color:rgba(233,185,73,.45)}
@media (max-width:30rem){body{font-size:1rem;padding-left:.5rem;padding-right:.5rem}.list{padding:.9rem .5rem 1rem}td,th{padding-left:.3rem;padding-right:.3rem}.place{width:2.6rem;padding-right:.4rem}.score{width:7.4rem}.date{width:5.9rem}.sky::after{top:20px;width:44px;height:44px}}
@media (max-width:25rem){body{font-size:.875rem;padding-left:.4rem;padding-right:.4rem}.list{padding:.8rem .35rem .9rem}td,th{padding-left:.2rem;padding-right:.2rem}th{font-size:.68rem;letter-spacing:.02em}.place{width:2.6rem;padding-right:.3rem}.score{width:5.9rem}.date{width:4.1rem;font-size:.8em}tbody tr:nth-child(-n+3) .date{font-size:.72em}}
)css";
    return css;
}

} // namespace

// The static is built at the first call, with concurrent first calls waiting for it, and the
// reference stays valid until the program exits.
const std::string& TablePageStyle() {
    static const std::string style = Style();
    return style;
}

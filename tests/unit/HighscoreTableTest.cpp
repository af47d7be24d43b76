// The highscore table: its rows and colours, the local and online views and the way back.
#include <gtest/gtest.h>

#include "LoopbackServer.h"
#include "PlayField.h"
#include "ScratchDirectory.h"
#include "highscores/HighscoreGlobals.h"
#include "highscores/THighscoreServer.h"
#include "shell/ShellGlobals.h"
#include "toolkit/ToolkitGlobals.h"

using namespace PlayField;

namespace {

// Frame numbers of the replay, on which every test below builds: the click falls in frame 160, and
// 150 frames later, at 310, the slides have come to rest.
constexpr int OPEN = 160;         // "Bestenliste" clicked
constexpr int SHOWN = OPEN + 150; // the local view is fully shown
const std::string GOLD = "grafiken/Schrift-Gold.png", SILVER = "grafiken/Schrift-Silber.png";

// Opens the table with the local list holding these entries, in this order.
void OpenTableWith(Replay& replay, const std::vector<std::shared_ptr<THighscore>>& made) {
    // The callback runs inside replay.Run, after this function has returned, so it copies the
    // vector of pointers instead of referring to the parameter.
    replay.Before(OPEN, [made] {
        LocalHighscores->List.Clear();
        // AddLast takes the entries as they come, without the sort and the save of Insert. The
        // table therefore shows exactly the given order, and the list holds the very objects the
        // caller keeps, which the tests of the highlight depend on.
        for (const auto& entry : made) LocalHighscores->List.AddLast(entry);
        Replay::Click(400, 340);
    });
}

// Opens the table with the local list holding `entries` games, best first.
std::vector<std::shared_ptr<THighscore>> OpenTable(Replay& replay, int entries) {
    std::vector<std::shared_ptr<THighscore>> made;
    for (int i = 0; i < entries; ++i) {
        // Three entries give "Spieler 1" with 1000, "Spieler 2" with 990 and "Spieler 3" with 980.
        made.push_back(
            THighscore::Create(1000 - 10 * i, "Spieler " + std::to_string(i + 1), 0, 0, 0, 0));
    }
    OpenTableWith(replay, made);
    return made;
}

// The buttons the table draws, along its bottom.
int TableButtons() {
    int count = 0;
    for (const TDrawCommand& draw : DrawsOf(Headless::LastFrame(), "grafiken/Ast.png")) {
        // The same picture may be drawn at other heights too; only draws at y 520 count, each
        // adding 1.
        count += draw.Y == 520;
    }
    return count;
}

} // namespace

TEST(HighscoreTable, ShowsEveryEntryWithItsPlaceAndEveryRowGoldWhenNoneIsHighlighted) {
    ScratchDirectory scratch;
    Replay replay;
    OpenTable(replay, 10);
    replay.After(SHOWN, [] {
        EXPECT_EQ(HighlightedEntry, nullptr) << "the menu's button clears it";
        const std::vector<TDrawCommand>& frame = Headless::LastFrame();
        for (int n = 1; n <= 10; ++n) {
            // The first row lies at y 70, the tenth at y 430.
            const double y = 30 + 40 * n;
            const std::string name = "Spieler " + std::to_string(n);
            const std::string score = std::to_string(1000 - 10 * (n - 1));
            // TextAt joins all glyphs of one font at one height, so place, name and score run
            // together: "1." + "Spieler 1" + "1000" reads "1.Spieler 11000".
            EXPECT_EQ(TextAt(frame, GOLD, y), std::to_string(n) + "." + name + score);
            EXPECT_EQ(TextAt(frame, SILVER, y), "");
            std::vector<TDrawCommand> row;
            for (const TDrawCommand& draw : DrawsOf(frame, GOLD)) {
                if (draw.Y == y) row.push_back(draw);
            }
            // Stops the callback here, because front() and back() below need at least one glyph.
            ASSERT_FALSE(row.empty());
            EXPECT_EQ(row.front().X, 130);
            EXPECT_EQ(row.front().ScaleX, 0.6);
            // The name begins after the glyphs of the place: two for "1." to "9.", three for
            // "10.".
            EXPECT_EQ(row[n < 10 ? 2 : 3].X, 200) << "the name";
            // Scores are right-aligned: the last glyph's left edge plus its scaled advance must
            // give 670. All scores here end in 0, so the width of '0' fits every row.
            EXPECT_NEAR(row.back().X + GoldFont->_CharWidth['0'] * 0.6, 670, 1.0);
        }
        EXPECT_EQ(TableButtons(), 2);
    });
    replay.Run(SHOWN);
}

TEST(HighscoreTable, OnlyTheHighlightedEntryIsGold) {
    ScratchDirectory scratch;
    Replay replay;
    const auto made = OpenTable(replay, 3);
    // Set only now, because the click that opened the table cleared the highlight.
    replay.Before(SHOWN, [made] { HighlightedEntry = made[1]; });
    replay.After(SHOWN, [] {
        const std::vector<TDrawCommand>& frame = Headless::LastFrame();
        EXPECT_EQ(TextAt(frame, SILVER, 70), "1.Spieler 11000");
        EXPECT_EQ(TextAt(frame, GOLD, 110), "2.Spieler 2990");
        EXPECT_EQ(TextAt(frame, SILVER, 150), "3.Spieler 3980");
        // Joining both rows lets one comparison show that neither has any gold text.
        EXPECT_EQ(TextAt(frame, GOLD, 70) + TextAt(frame, GOLD, 150), "");
    });
    // An equal entry that is not the very same object stays silver.
    replay.Before(SHOWN + 1, [made] { HighlightedEntry = std::make_shared<THighscore>(*made[1]); });
    replay.After(SHOWN + 1,
                 [] { EXPECT_EQ(TextAt(Headless::LastFrame(), SILVER, 110), "2.Spieler 2990"); });
    replay.Run(SHOWN + 1);
}

TEST(HighscoreTable, AnEmptyListShowsOnlyTheButtons) {
    ScratchDirectory scratch;
    Replay replay;
    OpenTable(replay, 0);
    replay.After(SHOWN, [] {
        // With nothing highlighted a row would be gold, so gold is the font to look for at the
        // first row's height.
        EXPECT_TRUE(TextAt(Headless::LastFrame(), GOLD, 70).empty());
        EXPECT_EQ(TableButtons(), 2);
        const std::vector<TDrawCommand> buttons =
            DrawsOf(Headless::LastFrame(), "grafiken/Ast.png");
        // Counts the picture at every height, unlike TableButtons, and guards the two indexed
        // reads below.
        ASSERT_EQ(buttons.size(), 2u);
        EXPECT_EQ(buttons[0].X, 72);
        EXPECT_EQ(buttons[1].X, 472);
        // Both captions lie at the same height, so they come back as one string, "Zurück" and
        // "Online".
        EXPECT_EQ(TextAt(Headless::LastFrame(), SILVER, 531), "ZurückOnline");
    });
    replay.Run(SHOWN);
}

TEST(HighscoreTable, ZurueckActsOnlyWhenTheViewIsFullyShown) {
    ScratchDirectory scratch;
    Replay replay;
    OpenTable(replay, 2);
    replay.After(OPEN + 74, [] { EXPECT_EQ(TableButtons(), 0) << "nothing while the slide is 0"; });
    // The buttons are already drawn in this frame, yet the click on the left one's drawing
    // position must not start the way back to the menu.
    replay.Before(OPEN + 100, [] { Replay::Click(72, 520); }); // fading in
    replay.After(OPEN + 100, [] {
        EXPECT_EQ(TableButtons(), 2);
        EXPECT_EQ(MenuSlide->NewValue, 0);
    });
    // This point lies 255 pixels right of and 63 below the one clicked before, so it also shows
    // that the button reacts that far from its corner.
    replay.Before(SHOWN, [] { Replay::Click(327, 583); });
    replay.After(SHOWN, [] {
        // NewValue is the value a slide is heading for. It changes in the frame of the click,
        // while Value gets there only later, as the last check shows.
        EXPECT_EQ(MenuSlide->NewValue, 1);
        EXPECT_EQ(MenuSlide->func, &EaseUpperHalf);
        EXPECT_EQ(LocalHighscoreSlide->NewValue, 0);
        EXPECT_EQ(LocalHighscoreSlide->func, &EaseUpperHalf);
        EXPECT_EQ(OnlineHighscoreSlide->NewValue, 0);
    });
    replay.After(SHOWN + 150, [] { EXPECT_EQ(MenuSlide->Value, 1); });
    replay.Run(SHOWN + 150);
}

TEST(HighscoreTable, OnlineShowsTheServersTableAfterAChangeOverThatDrawsNothingAtItsMiddle) {
    ScratchDirectory scratch;
    LoopbackServer server(
        {"HTTP/1.1 200 OK\r\n\r\nGlitzerpost Highscore:\n900\tElfe\n800\tWichtel\n"});
    // The server setting outlives the test, so it is kept here and put back after the run.
    const THighscoreServer saved = HighscoreServer();
    SetHighscoreServer({"127.0.0.1", "localhost", server.Port(), 3000});
    Replay replay;
    const auto made = OpenTable(replay, 2);
    replay.Before(SHOWN, [&server, made] {
        // Highlighting a local entry serves two checks: the online rows must all be silver, and
        // the first local row must be gold again after the return.
        HighlightedEntry = made[0];
        // The exchange waits on the headless clock: let the answer arrive at its first wait.
        Headless::SetDelayHook([&server](int32_t) { server.WaitDelivered(0); });
        Replay::Click(600, 540);
    });
    replay.After(SHOWN, [] {
        // The whole exchange has happened within the frame of the click, so the list is already
        // filled and the hook must not act on later waits.
        Headless::SetDelayHook(nullptr);
        EXPECT_EQ(OnlineHighscores->List.Count(), 2);
        EXPECT_EQ(OnlineHighscoreSlide->NewValue, 1);
        EXPECT_EQ(OnlineHighscoreSlide->func, &EaseUpperHalf);
        EXPECT_EQ(LocalHighscoreSlide->NewValue, 0);
    });
    // The exchange took headless time; the change-over runs from the clock after it.
    std::vector<int> blank;
    int changeOver = 0;
    replay.EveryFrame([&] {
        const int frame = Headless::FramesFlipped();
        if (frame <= SHOWN || frame > SHOWN + 200) return;
        // Each slide is 1 when its view is fully shown and 0 when it is gone. A sum of 0 means
        // neither is visible, and a sum between 0 and 1 means one is partly faded.
        const double sum = LocalHighscoreSlide->Value + OnlineHighscoreSlide->Value;
        if (sum == 0) {
            blank.push_back(frame);
            EXPECT_EQ(TableButtons(), 0);
            EXPECT_TRUE(TextAt(Headless::LastFrame(), SILVER, 70).empty());
        } else if (sum < 1 && changeOver == 0) {
            // Keeps the first partly faded frame; 0 stands for none seen so far.
            changeOver = frame;
        }
    });
    replay.Before(SHOWN + 100, [] { Replay::Click(200, 540); }); // "Zurück" during it
    replay.After(SHOWN + 100, [] { EXPECT_EQ(MenuSlide->NewValue, 0); });
    // Takes the pointer away from "Zurück", to a point above both buttons, long before the
    // captions are read.
    replay.Before(SHOWN + 101, [] { Headless::QueueMouseMove(400, 300); });
    replay.After(SHOWN + 250, [&] {
        // The texts below belong to the finished view, so the callback ends here if the slide is
        // still moving.
        ASSERT_EQ(OnlineHighscoreSlide->Value, 1);
        const std::vector<TDrawCommand>& frame = Headless::LastFrame();
        // The server's order, every row silver while a local entry is highlighted.
        EXPECT_EQ(TextAt(frame, SILVER, 70), "1.Elfe900");
        EXPECT_EQ(TextAt(frame, SILVER, 110), "2.Wichtel800");
        EXPECT_EQ(TextAt(frame, SILVER, 531), "ZurückLokal");
    });
    // The same spot was "Online" before: the right button switches to whichever view is not shown.
    replay.Before(SHOWN + 251, [] { Replay::Click(600, 540); }); // "Lokal"
    replay.After(SHOWN + 251, [] {
        EXPECT_EQ(LocalHighscoreSlide->NewValue, 1);
        EXPECT_EQ(OnlineHighscoreSlide->NewValue, 0);
    });
    replay.After(SHOWN + 401,
                 [] { EXPECT_EQ(TextAt(Headless::LastFrame(), GOLD, 70), "1.Spieler 11000"); });
    replay.Run(SHOWN + 401);
    SetHighscoreServer(saved);
    // Without this, the checks on blank frames would pass even if no such frame ever came.
    EXPECT_FALSE(blank.empty()) << "the views change over through frames of neither";
    EXPECT_GT(changeOver, 0);
    const std::string request = server.Request();
    EXPECT_NE(request.find("POST /xmq/highscore.php"), std::string::npos);
    // What was sent is the local list, with the space in the name written as %20.
    EXPECT_NE(request.find("game=xmq&score_0=1000&name_0=Spieler%201&"), std::string::npos);
}

namespace {

struct TNameCase {
    const char* Why;
    std::string Name;
    int Score;
    // Whether the name has to be drawn at less than the usual horizontal scale of 0.6.
    bool Narrower;
};

} // namespace

// A name too long for its row is drawn narrower, to end a little left of its score; every
// other name, and every place and score, as always. With the game's fonts a "W" advances 44
// pixels and a digit 25, at the table's scale 0.6 26.4 and 15.
TEST(HighscoreTable, ANameTooLongForItsRowIsDrawnNarrowerToEndLeftOfItsScore) {
    // A score of 1000 takes 4 * 15 = 60 pixels and starts at 610. Fifteen W end at 200 + 15 * 26.4
    // = 596, sixteen would end at 622.4. The ten digits of 2147483647 start at 520, so twenty W,
    // 880 pixels unscaled, need a scale of about 0.35 there.
    const std::vector<TNameCase> cases = {
        {"a short name", "Spieler 1", 1000, false},
        {"fifteen W end 14 pixels left of the score", std::string(15, 'W'), 1000, false},
        {"sixteen W would reach into it", std::string(16, 'W'), 1000, true},
        {"twenty W would run on into the moon", std::string(20, 'W'), 1000, true},
        {"the longest score leaves less room", std::string(20, 'W'), 2147483647, true},
        {"a short name beside the longest score", "Elfe", 2147483647, false},
    };
    ScratchDirectory scratch;
    Replay replay;
    std::vector<std::shared_ptr<THighscore>> made;
    for (const TNameCase& row : cases) {
        made.push_back(THighscore::Create(row.Score, row.Name, 0, 0, 0, 0));
    }
    OpenTableWith(replay, made);
    // Silver rows as well as a gold one.
    replay.Before(SHOWN, [made] { HighlightedEntry = made[3]; });
    replay.After(SHOWN, [&cases] {
        for (size_t i = 0; i < cases.size(); ++i) {
            const TNameCase& row = cases[i];
            SCOPED_TRACE(row.Why);
            const double y = 30 + 40 * double(i + 1);
            const std::string& path = i == 3 ? GOLD : SILVER;
            const TBitmapFont& font = i == 3 ? *GoldFont : *SilverFont;
            std::vector<TDrawCommand> quads;
            for (const TDrawCommand& draw : DrawsOf(Headless::LastFrame(), path)) {
                if (draw.Y == y) quads.push_back(draw);
            }
            const std::string place = std::to_string(i + 1) + ".";
            const std::string score = std::to_string(row.Score);
            // Makes the slicing below valid: the names are plain ASCII, so one byte is one glyph.
            // Row 5 has 2 + 20 + 10 = 32 quads.
            ASSERT_EQ(TextAt(Headless::LastFrame(), path, y), place + row.Name + score);
            const auto nameBegin = quads.begin() + long(place.size());
            const std::vector<TDrawCommand> name(nameBegin, nameBegin + long(row.Name.size()));
            const std::vector<TDrawCommand> digits(nameBegin + long(row.Name.size()), quads.end());

            // The place and the score as always: at scale 0.6, the score ending at x 670.
            EXPECT_EQ(quads.front().X, 130);
            // A narrower name is squeezed in width only; its height stays that of every other
            // glyph.
            for (const TDrawCommand& draw : quads) EXPECT_EQ(draw.ScaleY, 0.6);
            for (const TDrawCommand& draw : digits) EXPECT_EQ(draw.ScaleX, 0.6);
            const double scoreLeft = digits.front().X;
            EXPECT_NEAR(digits.back().X + font._CharWidth[size_t(score.back())] * 0.6, 670, 1.0);

            // The name from x 200, its end where its last glyph advances to.
            EXPECT_EQ(name.front().X, 200);
            const double scaleX = name.front().ScaleX;
            // Follows the name glyph by glyph, each advance scaled like the glyph itself. After
            // the loop pen is the name's right end, including the last advance.
            double pen = 200;
            for (size_t c = 0; c < name.size(); ++c) {
                EXPECT_EQ(name[c].ScaleX, scaleX);
                EXPECT_NEAR(name[c].X, pen, 1e-9) << "glyph " << c;
                pen += font._CharWidth[size_t(row.Name[c])] * scaleX;
            }
            if (row.Narrower) {
                EXPECT_LT(scaleX, 0.6);
                // The two bounds leave a gap of 10 to 16 pixels. For twenty W beside 1000 the name
                // must end between 594 and 600, a scale of about 0.45.
                EXPECT_LE(pen, scoreLeft - 10) << "a small gap before the score";
                EXPECT_GE(pen, scoreLeft - 16) << "no narrower than the room asks";
            } else {
                EXPECT_EQ(scaleX, 0.6) << "drawn as always";
                EXPECT_LE(pen, scoreLeft - 10);
            }
        }
    });
    replay.Run(SHOWN);
}

// The one-line editor: typed characters, Backspace, Delete, cursor keys, Home, End, Enter,
// in the order the editor applies them within one frame.
#include <gtest/gtest.h>

#include "platform/KeyCodes.h"
#include "platform/headless/Headless.h"
#include "toolkit/TInputEx.h"

namespace {

struct FreshPlatform {
    FreshPlatform() { Headless::Reset(); }
};

// Text, the limit and the clock carry over from one Frame call to the next, so a test can build on
// earlier input. The cursor is a static member of TInputEx and can outlast a test, but each test
// begins with an empty Text, and a cursor beyond the end of the text goes back to 0.
class LineEditorTest : public testing::Test {
  protected:
    // Queues one frame of input: characters as typed, keys as presses, then runs the editor.
    uint8_t Frame(const std::string& typed, std::vector<int> keys = {}) {
        // The cast keeps a byte above 127 from arriving as a negative code.
        for (char32_t c : typed) Headless::QueueKeyChar(int(static_cast<unsigned char>(c)));
        for (int key : keys) {
            // Pressed and released at once: each entry counts as one trigger, and no key stays
            // held to repeat in a later frame.
            Headless::QueueKeyDown(key);
            Headless::QueueKeyUp(key);
        }
        Now += 10;
        // Has to come before the editor call, which works on the keys and characters this update
        // takes in.
        Input.Update(Now);
        return Input.Input(Text, MaxLength);
    }

    FreshPlatform Platform;
    TInputEx Input;
    std::string Text;
    int MaxLength = 20;
    int32_t Now = 0;
};

} // namespace

TEST_F(LineEditorTest, TypingAndEnterInOneFrame) {
    EXPECT_EQ(Frame("Bob", {KEY_ENTER}), 1);
    EXPECT_EQ(Text, "Bob");
    EXPECT_EQ(Input.LeftPart(), "Bob");
    EXPECT_EQ(Input.RightPart(), "");
    // The 1 is reported just for the frame with Enter; the next call returns 0 again.
    EXPECT_EQ(Frame(""), 0);
}

TEST_F(LineEditorTest, KeyActionsRunAsOftenAsTheyWereTriggered) {
    Frame("Hallo");
    // Two presses in one frame make a trigger count of 2, so the cursor goes from 5 to 3.
    Frame("", {KEY_LEFT, KEY_LEFT});
    EXPECT_EQ(TInputEx::_Cursor, 3);
    EXPECT_EQ(Input.LeftPart(), "Hal");
    EXPECT_EQ(Input.RightPart(), "lo");
}

// The x goes in at 3 and Home then moves to 0. Run the other way round, the result would be
// "xHallo".
TEST_F(LineEditorTest, CharactersGoInBeforeKeyActionsOfTheSameFrame) {
    Frame("Hallo", {KEY_LEFT, KEY_LEFT}); // cursor at 3
    Frame("x", {KEY_HOME});
    EXPECT_EQ(Text, "Halxlo");
    EXPECT_EQ(TInputEx::_Cursor, 0);
}

TEST_F(LineEditorTest, EditingAtTheEnds) {
    struct Case {
        const char* Name;
        // Backspace comes in as the typed character \b, whereas Delete and the cursor keys come in
        // as key codes.
        std::string Typed;
        std::vector<int> Keys;
        int StartCursor;
        std::string Text;
        int Cursor;
    };
    const Case cases[] = {
        {"backspace at 0", "\b", {}, 0, "Elfen", 0},
        {"delete at the end", "", {KEY_DELETE}, 5, "Elfen", 5},
        {"delete at 0", "", {KEY_DELETE}, 0, "lfen", 0},
        {"right beyond the end", "", {KEY_RIGHT}, 5, "Elfen", 5},
        {"left below 0", "", {KEY_LEFT}, 0, "Elfen", 0},
        {"backspace at the end", "\b", {}, 5, "Elfe", 4},
        // Delete runs before End within one frame, whatever the order of the presses.
        {"end then delete", "", {KEY_END, KEY_DELETE}, 0, "lfen", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Text = "Elfen";
        // Text and cursor are set directly, so no row depends on the one before. In the last row
        // Delete takes the E at 0 and End then moves to 4; with End first, Delete would find
        // nothing and "Elfen" would stay.
        TInputEx::_Cursor = c.StartCursor;
        Frame(c.Typed, c.Keys);
        EXPECT_EQ(Text, c.Text);
        EXPECT_EQ(TInputEx::_Cursor, c.Cursor);
    }
}

TEST_F(LineEditorTest, LengthLimitDropsCharactersButBackspaceStillWorks) {
    Frame("abcdefghijklmnopqrst");
    // At the limit both characters are taken from the buffer and dropped, not kept: after the
    // Backspace it is z that fills the free place, not u.
    Frame("uv");
    EXPECT_EQ(Text, "abcdefghijklmnopqrst");
    Frame("\b");
    Frame("z");
    EXPECT_EQ(Text, "abcdefghijklmnopqrsz");
    // A limit of 0 means no limit, so five more characters fit after the 20.
    MaxLength = 0;
    Frame("12345");
    EXPECT_EQ(Text.size(), 25u);
}

TEST_F(LineEditorTest, KeptCursorIsCheckedAgainstTheTextPassedIn) {
    Frame("Hallo"); // cursor at 5
    Text = "Sechs!";
    Frame("");
    // 5 is still a valid place in a text of six characters, so the cursor stays there and does not
    // follow the new end.
    EXPECT_EQ(TInputEx::_Cursor, 5);
    Text = "";
    Frame("");
    EXPECT_EQ(TInputEx::_Cursor, 0); // back to the start, not the end
}

TEST_F(LineEditorTest, AControlCharacterEndsTheCallWhenNoKeyActionIsLeft) {
    Frame("a\tb");
    EXPECT_EQ(Text, "a");
    // The tab was used up by the call it ended, but b stayed in the buffer and goes in now without
    // new input.
    Frame("");
    EXPECT_EQ(Text, "ab");
}

TEST_F(LineEditorTest, EveryCharacterFrom32UpIsInsertedByItsCode) {
    Headless::QueueKeyChar(127);
    Headless::QueueKeyChar(0x20AC); // arrives as 172
    Headless::QueueKeyChar(228);
    Input.Update(10);
    Input.Input(Text, 20);
    EXPECT_EQ(Text, "\x7F\xC2\xAC\xC3\xA4"); // UTF-8 of 127, 172 and 228
    // The cursor counts characters, not bytes: the text is five bytes long.
    EXPECT_EQ(TInputEx::_Cursor, 3);
}

TEST_F(LineEditorTest, CharactersTypedWhileNoEditorRanArriveLater) {
    for (char c : std::string("Rudi")) Headless::QueueKeyChar(c);
    // These updates run without an editor call, so nothing takes the characters out of the buffer
    // until Frame does.
    for (int frame = 0; frame < 5; ++frame) Input.Update(Now += 10); // typing during play
    Frame("");
    EXPECT_EQ(Text, "Rudi");
}

/*
 * Edits one line of text with a frame's input. Input decodes the text to code points, so cursor
 * and length limit count characters rather than bytes, works off typed characters and key actions
 * in a loop, and encodes the result back. The cursor lasts between calls, while the text comes
 * from the caller each time.
 */
#include "toolkit/TInputEx.h"

#include "platform/KeyCodes.h"
#include "platform/Utf8.h"

std::string TInputEx::_Text;
int TInputEx::_Cursor = 0;
std::string TInputEx::_LeftPart;
std::string TInputEx::_RightPart;

TInputEx::TInputEx() {
    _Text.clear();
    _Cursor = 0;
    _LeftPart.clear();
    _RightPart.clear();
}

uint8_t TInputEx::Input(std::string& text, int maxLength) {
    std::u32string edited = DecodeUtf8(text);
    // The caller may pass a shorter text than last time, and substr throws when the cursor lies
    // past the end.
    if (_Cursor > int(edited.size())) _Cursor = 0;

    int deletes = KeyTrigger(KEY_DELETE);
    int lefts = KeyTrigger(KEY_LEFT);
    int rights = KeyTrigger(KEY_RIGHT);
    int homes = KeyTrigger(KEY_HOME);
    int ends = KeyTrigger(KEY_END);
    const int enters = KeyTrigger(KEY_ENTER);

    for (;;) {
        const uint8_t character = GetChar();
        std::u32string left = edited.substr(0, size_t(_Cursor));
        std::u32string right = edited.substr(size_t(_Cursor));
        // The pass that leaves the loop changes nothing, so the parts finally stored match the
        // finished text and cursor.
        _LeftPart = EncodeUtf8(left);
        _RightPart = EncodeUtf8(right);

        if (character >= 32) {
            // At the limit a character is still used up, but dropped.
            if (maxLength == 0 || int(edited.size()) < maxLength) {
                edited.insert(edited.begin() + _Cursor, char32_t(character));
                ++_Cursor;
            }
            continue;
        }
        if (character == 8) {
            if (_Cursor > 0) {
                edited.erase(edited.begin() + (_Cursor - 1));
                --_Cursor;
            }
            continue;
        }
        // Any other character only lets the pending key actions run, one per pass.
        if (deletes > 0) {
            if (!right.empty()) edited.erase(edited.begin() + _Cursor);
            --deletes;
        } else if (lefts > 0) {
            if (_Cursor > 0) --_Cursor;
            --lefts;
        } else if (rights > 0) {
            if (_Cursor < int(edited.size())) ++_Cursor;
            --rights;
        } else if (homes > 0) {
            _Cursor = 0;
            // Repeating Home has no further effect, so all its triggers are spent together.
            homes = 0;
        } else if (ends > 0) {
            _Cursor = int(edited.size());
            ends = 0;
        } else {
            break;
        }
    }
    _Text = EncodeUtf8(edited);
    text = _Text;
    return enters > 0 ? 1 : 0;
}

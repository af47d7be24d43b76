#include "platform/web/WebKeyMap.h"

#include "platform/Utf8.h"

int WindowsKeyCode(unsigned long keyCode, unsigned long location, const std::string& code) {
    // The browser's keyCode is the Windows virtual-key code for nearly every key; the
    // modifiers tell left from right by their location, as the desktop's codes do.
    const bool right = location == 2; // DOM_KEY_LOCATION_RIGHT
    switch (keyCode) {
    case 16:
        return right ? 161 : 160;
    case 17:
        return right ? 163 : 162;
    case 18:
        return right ? 165 : 164;
    // Firefox numbers a few keys otherwise.
    case 59:
        return 186;
    case 61:
        return 187;
    case 173:
        return 189;
    case 224:
        return code == "MetaRight" || code == "OSRight" ? 92 : 91;
    default:
        break;
    }
    if (keyCode == 91 && (code == "MetaRight" || code == "OSRight")) return 92;
    return keyCode > 0 && keyCode < 255 ? int(keyCode) : 0;
}

int ControlCharacter(int windowsKeyCode) {
    switch (windowsKeyCode) {
    case 8:
    case 9:
    case 13:
    case 27:
        return windowsKeyCode;
    default:
        return 0;
    }
}

char32_t TypedCharacter(const std::string& key) {
    // Named keys ("Enter", "Shift", "Dead") have names of several characters.
    const std::u32string characters = DecodeUtf8(key);
    return characters.size() == 1 ? PrintableCharacter(characters[0]) : 0;
}

char32_t PrintableCharacter(char32_t character) {
    return character >= 32 && character != 127 ? character : 0;
}

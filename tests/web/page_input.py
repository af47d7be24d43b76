"""A player's input, as the browser delivers it to the page: the mouse, a finger, and keys
of a German keyboard."""

# Keys as a German keyboard sends them: the key's code (its place on the keyboard) and the
# Windows key code the browser reports for it.
GERMAN_KEYS = {
    "ä": ("Quote", 222), "ö": ("Semicolon", 192), "ü": ("BracketLeft", 186),
    "ß": ("Minus", 219), " ": ("Space", 32),
}


def mouse(browser, kind, x, y, **more):
    browser.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, **more)


def click(browser, x, y):
    mouse(browser, "mouseMoved", x, y)
    mouse(browser, "mousePressed", x, y, button="left", buttons=1, clickCount=1)
    mouse(browser, "mouseReleased", x, y, button="left", buttons=0, clickCount=1)


def tap(browser, x, y):
    """A finger put down and lifted again."""
    browser.send("Input.dispatchTouchEvent", type="touchStart",
                 touchPoints=[{"x": x, "y": y, "id": 1}])
    browser.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


def key(browser, name, code, key_code, text="", modifiers=0):
    """A key pressed and released, typing the text."""
    down = dict(type="keyDown" if text else "rawKeyDown", key=name, code=code,
                windowsVirtualKeyCode=key_code, nativeVirtualKeyCode=key_code,
                modifiers=modifiers)
    if text:
        down.update(text=text, unmodifiedText=text)
    browser.send("Input.dispatchKeyEvent", **down)
    browser.send("Input.dispatchKeyEvent", type="keyUp", key=name, code=code,
                 windowsVirtualKeyCode=key_code, nativeVirtualKeyCode=key_code,
                 modifiers=modifiers)


def type_character(browser, character):
    if character in GERMAN_KEYS:
        code, key_code = GERMAN_KEYS[character]
    else:
        letter = character.upper()
        code, key_code = "Key" + letter, ord(letter)
    # Shift for a capital.
    key(browser, character, code, key_code, character, 8 if character.isupper() else 0)


def press_enter(browser):
    key(browser, "Enter", "Enter", 13, "\r")


# A phone's on-screen keyboard, and an IME, send keys without a code, as 229.
UNIDENTIFIED = dict(key="Unidentified", windowsVirtualKeyCode=229, nativeVirtualKeyCode=229)


def unidentified_key(browser, **down):
    browser.send("Input.dispatchKeyEvent", type="rawKeyDown", **UNIDENTIFIED, **down)
    browser.send("Input.dispatchKeyEvent", type="keyUp", **UNIDENTIFIED)


def phone_text(browser, text):
    """Text as an on-screen keyboard gives it: input events, and no key."""
    browser.send("Input.insertText", text=text)


def phone_backspace(browser):
    """Backspace on an on-screen keyboard: a key without a code, the deletion an input event."""
    unidentified_key(browser, commands=["deleteBackward"])


def compose(browser, stages, committed):
    """An IME composing text through its stages, a key without a code for each, then
    committing it."""
    for stage in stages:
        unidentified_key(browser)
        browser.send("Input.imeSetComposition", text=stage, selectionStart=len(stage),
                     selectionEnd=len(stage))
    browser.send("Input.insertText", text=committed)

/*
 * Draws a button and tests the mouse against it in one call, keeping no state between calls; the
 * mouse values come from UserInput's latest snapshot.
 */
#include "toolkit/TButton.h"

#include "platform/Events.h"
#include "platform/Graphics.h"
#include "toolkit/ToolkitGlobals.h"

int TButton::Draw(int x, int y, const std::string& caption) {
    SetScale(1, 1);
    DrawImage(ButtonImage, x - WIDTH / 2, y, 0);
    const int mouseX = UserInput->MouseX();
    const int mouseY = UserInput->MouseY();
    // Right and bottom edges are excluded: x = 400 covers columns 272 to 527.
    const bool over =
        mouseX >= x - WIDTH / 2 && mouseX < x + WIDTH / 2 && mouseY >= y && mouseY < y + HEIGHT;
    if (over) {
        SetScale(0.67, 0.67);
        GoldFont->Draw(caption, x, y + 10, ALIGN_CENTER);
        return UserInput->MouseHit(MOUSE_LEFT) != 0 ? 1 : 0;
    }
    SetScale(0.65, 0.65);
    SilverFont->Draw(caption, x, y + 11, ALIGN_CENTER);
    return 0;
}

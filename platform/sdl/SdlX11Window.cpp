#include "platform/sdl/SdlX11Window.h"

// Last: it brings in Xlib, whose macros (None, Bool, Status) would spoil other headers.
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

Display* XDisplay = nullptr;
Window XWindow = 0;

} // namespace

void TrackX11Window(SDL_Window* window) {
    XDisplay = nullptr;
    XWindow = 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XDisplay = info.info.x11.display;
    XWindow = info.info.x11.window;
    // SDL passes the server's own events on only when asked to.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool X11WindowSize(int& width, int& height) {
    XWindowAttributes attributes;
    if (!XDisplay || !XGetWindowAttributes(XDisplay, XWindow, &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

bool X11PointerPosition(int& x, int& y) {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0;
    unsigned int buttons = 0;
    if (!XDisplay) return false;
    // False when the pointer is on another screen: then it is over no part of the window.
    if (!XQueryPointer(XDisplay, XWindow, &root, &child, &rootX, &rootY, &x, &y, &buttons)) {
        x = y = -1;
    }
    return true;
}

bool X11WindowConfigured(const SDL_SysWMmsg& message) {
    return XDisplay && message.subsystem == SDL_SYSWM_X11 &&
           message.msg.x11.event.type == ConfigureNotify &&
           message.msg.x11.event.xconfigure.window == XWindow;
}

#else

void TrackX11Window(SDL_Window*) {}
bool X11WindowSize(int&, int&) {
    return false;
}
bool X11PointerPosition(int&, int&) {
    return false;
}
bool X11WindowConfigured(const SDL_SysWMmsg&) {
    return false;
}

#endif

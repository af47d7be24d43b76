/*
 * Records drawing instead of showing it. BackendDraw collects commands in the current frame, Flip
 * turns that into the last frame, and the accessors let a test read both. Graphics sets up the
 * letterbox that pointer events are mapped through, fitted to the window size a test may have set.
 */
#include "platform/Graphics.h"
#include "platform/ImageBackend.h"
#include "platform/Program.h"
#include "platform/TDrawCommand.h"
#include "platform/headless/HeadlessState.h"

namespace Headless {

// The reason stays set, so Graphics keeps failing until Reset or an empty reason clears it.
void FailGraphics(const std::string& reason) {
    State().GraphicsFailure = reason;
}
int FramesFlipped() {
    return State().Flipped;
}
const std::vector<TDrawCommand>& LastFrame() {
    return State().Last;
}
const std::vector<TDrawCommand>& CurrentFrame() {
    return State().Current;
}
bool MouseHidden() {
    return State().Hidden;
}
std::string WindowTitle() {
    return State().Title;
}

namespace {
// A size of 0 falls back a step: the window to the picture, the drawable to the window. With an
// 800 by 600 picture and only 1600 by 1200 set, window and drawable are both 1600 by 1200.
void FitWindow() {
    TState& state = State();
    const int* size = state.WindowSize;
    TLetterbox& box = state.Letterbox;
    const int width = size[0] > 0 ? size[0] : box.PictureWidth();
    const int height = size[1] > 0 ? size[1] : box.PictureHeight();
    box.SetWindow(width, height, size[2] > 0 ? size[2] : width, size[3] > 0 ? size[3] : height);
}
} // namespace

void SetWindowSize(int width, int height, int drawableWidth, int drawableHeight) {
    int* size = State().WindowSize;
    size[0] = width;
    size[1] = height;
    size[2] = drawableWidth;
    size[3] = drawableHeight;
    FitWindow();
}

const TLetterbox& Letterbox() {
    return State().Letterbox;
}

} // namespace Headless

void SetGraphicsDriverGL(int /*defaultFlags*/) {}
void BackendImageLoaded(const ImageRef& /*image*/) {}

int Graphics(int width, int height, int /*depth*/, int /*hertz*/, int /*flags*/) {
    Headless::TState& state = Headless::State();
    if (!state.GraphicsFailure.empty()) {
        state.GraphicsError = state.GraphicsFailure;
        return 0;
    }
    state.Title = AppTitle();
    state.Letterbox = TLetterbox(width, height);
    // The new letterbox knows only the picture, so a window size set before opening has to be
    // applied again.
    Headless::FitWindow();
    return 1;
}

const char* GraphicsError() {
    return Headless::State().GraphicsError.c_str();
}

void Flip(int /*sync*/) {
    Headless::TState& state = Headless::State();
    // Swapping keeps both buffers' memory in use. References from LastFrame stay valid but show
    // the new frame.
    state.Last.swap(state.Current);
    state.Current.clear();
    ++state.Flipped;
}

void HideMouse() {
    Headless::State().Hidden = true;
}

void BackendDraw(const TDrawCommand& command) {
    Headless::State().Current.push_back(command);
}

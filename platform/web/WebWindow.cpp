// The game's window in the browser: a WebGL 1 context on the page's canvas, drawn by the
// renderer the desktop uses on OpenGL ES 2.0. The browser shows what was drawn when the frame
// loop yields to it (WebTimer), so Flip only sends the last batch.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <string>

#include "platform/Graphics.h"
#include "platform/MonotonicClock.h"
#include "platform/TDrawCommand.h"
#include "platform/gl/TEsPath.h"
#include "platform/gl/TGlRenderer.h"
#include "platform/web/WebCanvas.h"
#include "platform/web/WebWindow.h"

namespace {

// WebGL 1 is OpenGL ES 2.0: the GLSL ES programs are the one path there is.
const TGlPath::TMaker PATHS[] = {MakeGlPath<TEsPath>};

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE Context = 0;
TGlRenderer Renderer;
bool RendererReady = false;
bool FrameBegun = false;
std::string LastError;
TLetterbox Letterbox(800, 600);
int PictureWidth = 800, PictureHeight = 600;

bool Fail(const std::string& reason) {
    LastError = reason;
    return false;
}

bool OpenCanvas(int width, int height) {
    PictureWidth = width;
    PictureHeight = height;
    Letterbox = TLetterbox(width, height);
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // The picture is opaque and drawn whole every frame: no alpha, depth, stencil or
    // multisampling to pay for, and nothing to keep once it is shown.
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.premultipliedAlpha = false;
    attributes.preserveDrawingBuffer = false;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    Context = emscripten_webgl_create_context(CANVAS, &attributes);
    if (Context <= 0) return Fail("the browser offers no WebGL");
    if (emscripten_webgl_make_context_current(Context) != EMSCRIPTEN_RESULT_SUCCESS) {
        return Fail("the WebGL context cannot be used");
    }
    MeasureCanvas();
    std::string error;
    if (!Renderer.Init(width, height, error, PATHS, TGlPathKind::GLSL_ES)) {
        return Fail(error.empty() ? "WebGL offers no OpenGL ES 2.0" : error);
    }
    // The bars beside the picture take the page's night blue.
    Renderer.SetBarColour(0x0b / 255.0f, 0x10 / 255.0f, 0x24 / 255.0f);
    RendererReady = true;
    return true;
}

} // namespace

bool MeasureCanvas() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(CANVAS, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int windowWidth = std::max(1, int(std::lround(cssWidth)));
    const int windowHeight = std::max(1, int(std::lround(cssHeight)));
    const int drawableWidth = std::max(1, int(std::lround(cssWidth * ratio)));
    const int drawableHeight = std::max(1, int(std::lround(cssHeight * ratio)));
    int storeWidth = 0, storeHeight = 0;
    emscripten_get_canvas_element_size(CANVAS, &storeWidth, &storeHeight);
    bool changed = false;
    if (storeWidth != drawableWidth || storeHeight != drawableHeight) {
        emscripten_set_canvas_element_size(CANVAS, drawableWidth, drawableHeight);
        changed = true;
    }
    if (windowWidth != Letterbox.WindowWidth() || windowHeight != Letterbox.WindowHeight() ||
        drawableWidth != Letterbox.DrawableWidth() ||
        drawableHeight != Letterbox.DrawableHeight()) {
        Letterbox.SetWindow(windowWidth, windowHeight, drawableWidth, drawableHeight);
        changed = true;
    }
    return changed;
}

const TLetterbox& CanvasLetterbox() {
    return Letterbox;
}

void SetGraphicsDriverGL(int /*defaultFlags*/) {}

int Graphics(int width, int height, int /*depth*/, int /*hertz*/, int /*flags*/) {
    return OpenCanvas(width, height) ? 1 : 0;
}

const char* GraphicsError() {
    return LastError.c_str();
}

void Flip(int /*sync*/) {
    if (!RendererReady) return;
    Renderer.EndFrame();
    FrameBegun = false;
    FrameShown();
}

void UseIdleTime(int64_t deadline) {
    if (RendererReady) Renderer.UploadSome([deadline] { return MonotonicNanos() < deadline; });
}

void HideMouse() {
    // The game draws its own pointer; the system's is hidden over the canvas only.
    // clang-format off
    EM_ASM({
        var canvas = document.querySelector(UTF8ToString($0));
        if (canvas) canvas.style.cursor = 'none';
    }, CANVAS);
    // clang-format on
}

void BackendDraw(const TDrawCommand& command) {
    if (!RendererReady) return;
    if (!FrameBegun) {
        // The page may have changed the canvas's size (or the screen its pixel ratio).
        MeasureCanvas();
        Renderer.BeginFrame(Letterbox);
        FrameBegun = true;
    }
    Renderer.Draw(command);
}

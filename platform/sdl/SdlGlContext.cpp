#include "platform/sdl/SdlGlContext.h"

#include <epoxy/gl.h>

#include <cstdio>

#include "platform/gl/TArbPath.h"
#include "platform/gl/TEsPath.h"
#include "platform/gl/TGlslPath.h"

namespace {

// The drawing paths of the desktop, all three.
const TGlPath::TMaker PATHS[] = {MakeGlPath<TArbPath>, MakeGlPath<TGlslPath>, MakeGlPath<TEsPath>};

TGlPathKind FirstPath = TGlPathKind::ASSEMBLY;

struct TAttempt {
    const char* Name;
    int Major, Minor, Profile;
    TGlPathKind First; // the first path such a context may offer
};

// Asked for 3.3, a driver that offers less gives no context at all; asked for 2.1 (no
// profile), any desktop context it has.
const TAttempt Attempts[] = {
    {"OpenGL 3.3", 3, 3, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY, TGlPathKind::ASSEMBLY},
    {"OpenGL 2.1", 2, 1, 0, TGlPathKind::GLSL},
    {"OpenGL ES 2.0", 2, 0, SDL_GL_CONTEXT_PROFILE_ES, TGlPathKind::GLSL_ES},
};

std::string Version() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const std::string text = version ? version : "an unknown version";
    // Desktop GL names only the number.
    return text.rfind("OpenGL", 0) == 0 ? text : "OpenGL " + text;
}

// An OpenGL ES context comes through EGL, also where desktop GL comes through GLX: drivers
// of ES-only hardware offer it there. The window is made anew for it.
bool PrepareEs(SDL_Window*& window, std::string& why) {
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    SDL_GL_UnloadLibrary();
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_GL_LoadLibrary(nullptr) == 0) return true;
    why = std::string("no OpenGL ES library (") + SDL_GetError() + ")";
    return false;
}

} // namespace

void StartGlPathsAt(TGlPathKind first) {
    FirstPath = first;
}

bool OpenGlWindow(const std::function<SDL_Window*()>& createWindow, int width, int height,
                  TGlRenderer& renderer, SDL_Window*& window, SDL_GLContext& context,
                  std::string& error) {
    std::string desktop = "no desktop OpenGL", es = "no OpenGL ES 2.0";
    for (const TAttempt& attempt : Attempts) {
        if (attempt.First < FirstPath) continue;
        const bool isEs = attempt.Profile == SDL_GL_CONTEXT_PROFILE_ES;
        std::string& offer = isEs ? es : desktop;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, attempt.Major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, attempt.Minor);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, attempt.Profile);
        if (isEs && !PrepareEs(window, offer)) continue;
        if (!window) window = createWindow();
        if (!window) {
            error = std::string("no window: ") + SDL_GetError();
            return false;
        }
        context = SDL_GL_CreateContext(window);
        if (!context) {
            offer = std::string("no ") + attempt.Name + " context (" + SDL_GetError() + ")";
            continue;
        }
        std::string refused;
        if (renderer.Init(width, height, refused, PATHS, attempt.First)) {
            if (renderer.PathKind() != TGlPathKind::ASSEMBLY &&
                FirstPath == TGlPathKind::ASSEMBLY) {
                // A player whose game starts slowly or looks wrong can tell why.
                std::fprintf(stderr,
                             "glitzerpost: drawing with %s on %s: the driver offers no OpenGL "
                             "3.3 with assembly programs%s\n",
                             renderer.PathName(), Version().c_str(),
                             isEs ? " and no OpenGL 2.1" : "");
                std::fflush(stderr);
            }
            return true;
        }
        offer = Version() + (refused.empty() ? "" : " (" + refused + ")");
        renderer.Release();
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    error = "the OpenGL driver offers " + desktop + " and " + es +
            "; the game needs OpenGL 2.1 or OpenGL ES 2.0";
    return false;
}

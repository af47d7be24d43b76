#pragma once
// The GL functions the renderer calls, and what the current context offers. On the desktop
// libepoxy finds them at run time (OpenGL or OpenGL ES); in the browser they are WebGL 1,
// which is OpenGL ES 2.0.
#ifdef __EMSCRIPTEN__
#include <GLES2/gl2.h>

inline bool GlIsDesktop() {
    return false;
}
// The version as ten times major plus minor: WebGL 1 is OpenGL ES 2.0.
inline int GlVersion() {
    return 20;
}
inline int GlslVersion() {
    return 100;
}
// Named by the desktop's uploads of ARGB words, which WebGL never takes (TEsPath uploads
// RGBA bytes): defined only so that the one renderer compiles for both.
#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif
#ifndef GL_UNSIGNED_INT_8_8_8_8_REV
#define GL_UNSIGNED_INT_8_8_8_8_REV 0x8367
#endif
#ifndef GL_RGBA8
#define GL_RGBA8 0x8058
#endif
#ifndef GL_TEXTURE_MAX_LEVEL
#define GL_TEXTURE_MAX_LEVEL 0x813D
#endif
#ifndef GL_UNPACK_ROW_LENGTH
#define GL_UNPACK_ROW_LENGTH 0x0CF2
#endif
#else
#include <epoxy/gl.h>

inline bool GlIsDesktop() {
    return epoxy_is_desktop_gl();
}
inline int GlVersion() {
    return epoxy_gl_version();
}
inline int GlslVersion() {
    return epoxy_glsl_version();
}
#endif

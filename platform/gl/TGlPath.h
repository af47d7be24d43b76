#pragma once
// One way of drawing the renderer's batches on the GL a driver offers: the programs, how a
// page is sampled, how the vertices of a batch are found and what texture uploads must avoid.
// The renderer's batching is the same on every path; so is every pixel it draws.
#include <cstddef>
#include <memory>
#include <span>
#include <string>

// In the order they are tried: the first a driver offers is taken.
enum class TGlPathKind {
    // OpenGL 3.3 with the assembly programs: no shader compiler at start-up.
    ASSEMBLY,
    // Desktop OpenGL 2.1 or later with GLSL 1.10 programs (older laptops, OpenGL 3.1 boards).
    GLSL,
    // OpenGL ES 2.0 with GLSL ES 1.00 programs (boards and handhelds with an ES driver).
    GLSL_ES,
};

class TGlPath {
  public:
    virtual ~TGlPath() = default;
    virtual TGlPathKind Kind() const = 0;
    // For the player: what the game draws with.
    virtual const char* Name() const = 0;
    // Needs a current context. False when it does not offer what the path needs, or (and then
    // with the reason) when it does but the path cannot be set up.
    virtual bool Init(int width, int height, std::string& error) = 0;
    virtual void Release() = 0;
    // The program of the blend modes (alpha-masked or not).
    virtual void UseProgram(bool masked) = 0;
    // The texture just bound is to be sampled as said.
    virtual void Sample(unsigned texture, bool nearest) = 0;
    // Draws quads [first, first + count) of the bound vertex buffer with the bound indices,
    // which hold the same pattern for every quad from vertex 0.
    virtual void DrawQuads(size_t first, size_t count) = 0;
    // Textures take RGBA bytes, row by row, without a row length to skip by (OpenGL ES 2.0);
    // otherwise ARGB words straight from a picture with its own row length.
    virtual bool RgbaUpload() const { return false; }

    using TMaker = std::unique_ptr<TGlPath> (*)();
    // The first of the paths a back end offers, from `first` on, that the current context
    // offers, set up; null when none is (with the reasons of those that were offered but
    // failed).
    static std::unique_ptr<TGlPath> Choose(std::span<const TMaker> offered, TGlPathKind first,
                                           int width, int height, std::string& error);
};

// A back end's list of paths names each as MakeGlPath<TEsPath>, in the order of TGlPathKind.
template <class TPath> std::unique_ptr<TGlPath> MakeGlPath() {
    return std::make_unique<TPath>();
}

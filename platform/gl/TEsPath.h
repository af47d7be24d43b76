#pragma once
// The path for OpenGL ES 2.0: the programs of the GLSL path in GLSL ES 1.00. Textures are
// uploaded as RGBA bytes (no BGRA words, no row length in ES 2.0); pages keep clamped edges
// and no mipmaps, which is all ES 2.0 asks of a page whose sides are not powers of two.
#include "platform/gl/TGlslPath.h"

class TEsPath : public TGlslPath {
  public:
    TGlPathKind Kind() const override { return TGlPathKind::GLSL_ES; }
    const char* Name() const override { return "GLSL ES programs"; }
    bool RgbaUpload() const override { return true; }

  protected:
    bool Offered(std::string& error) const override;
    const char* VertexPrologue() const override;
    const char* FragmentPrologue() const override;
};

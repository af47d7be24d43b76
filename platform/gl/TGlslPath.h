#pragma once
// The path for desktop OpenGL 2.1 and later without the assembly programs: the same three
// programs in GLSL 1.10. There are no sampler objects: a page's own filter is switched when a
// batch samples it otherwise; and no drawing from a base vertex: the attributes are pointed
// at the quads to draw.
#include <unordered_map>

#include "platform/gl/TGlPath.h"

class TGlslPath : public TGlPath {
  public:
    TGlPathKind Kind() const override { return TGlPathKind::GLSL; }
    const char* Name() const override { return "GLSL programs"; }
    bool Init(int width, int height, std::string& error) override;
    void Release() override;
    void UseProgram(bool masked) override;
    void Sample(unsigned texture, bool nearest) override;
    void DrawQuads(size_t first, size_t count) override;

  protected:
    // True when the current context is one this path draws on.
    virtual bool Offered(std::string& error) const;
    // What the programs begin with: the language version and, for fragments, the precision.
    virtual const char* VertexPrologue() const;
    virtual const char* FragmentPrologue() const;

  private:
    bool Link(const char* fragmentBody, unsigned& program, std::string& error);
    unsigned Compile(unsigned kind, const char* prologue, const char* body, std::string& error);

    unsigned PlainProgram = 0, MaskedProgram = 0, ProgramInUse = 0;
    float ToClip[4] = {0, 0, 0, 0};
    std::unordered_map<unsigned, bool> Nearest; // by texture; absent: linear, as made
};

#pragma once
// The first path: OpenGL 3.3 with three tiny programs in the GL's assembly language, a vertex
// array object and two sampler objects.
#include "platform/gl/TGlPath.h"

class TArbPath : public TGlPath {
  public:
    TGlPathKind Kind() const override { return TGlPathKind::ASSEMBLY; }
    const char* Name() const override { return "assembly programs"; }
    bool Init(int width, int height, std::string& error) override;
    void Release() override;
    void UseProgram(bool masked) override;
    void Sample(unsigned texture, bool nearest) override;
    void DrawQuads(size_t first, size_t count) override;

  private:
    unsigned VertexProgram = 0, PlainProgram = 0, MaskedProgram = 0, ProgramInUse = 0;
    unsigned VertexArray = 0;
    unsigned Samplers[2] = {0, 0}; // linear, nearest
    int BoundSampler = -1;
};

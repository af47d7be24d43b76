#include "platform/gl/TArbPath.h"

#include "platform/gl/GlApi.h"

#include <cstring>

namespace {

// The programs are written in the GL's assembly language: they are a few instructions each,
// and a software GL brings up its whole high-level shader compiler (about 25 ms of the
// start-up, most of it before the first frame) for the first high-level shader alone.
// program.local[0] holds (2 / width, -2 / height, -1, 1): window pixels to clip space.
const char* const VertexSource = R"(!!ARBvp1.0
PARAM toClip = program.local[0];
TEMP position;
MAD position.xy, vertex.attrib[0], toClip, toClip.zwzw;
MOV position.zw, {0, 0, 0, 1};
MOV result.position, position;
MOV result.texcoord[0], vertex.attrib[1];
MOV result.color, vertex.attrib[2];
END
)";

// The plain program is the whole work of almost every quad; software GL runs such a
// texture-times-colour program on a fast path, so the alpha test has a program of its own.
const char* const PlainFragmentSource = R"(!!ARBfp1.0
TEMP texel;
TEX texel, fragment.texcoord[0], texture[0], 2D;
MUL result.color, texel, fragment.color;
END
)";

const char* const MaskedFragmentSource = R"(!!ARBfp1.0
PARAM half = {0.5, 0.5, 0.5, 0.5};
TEMP texel, colour, margin;
TEX texel, fragment.texcoord[0], texture[0], 2D;
MUL colour, texel, fragment.color;
SUB margin, colour.w, half;
KIL margin;
MOV result.color, colour;
END
)";

bool Load(GLenum kind, const char* source, GLuint& program, std::string& error) {
    glGenProgramsARB(1, &program);
    glBindProgramARB(kind, program);
    while (glGetError() != GL_NO_ERROR) {
    }
    glProgramStringARB(kind, GL_PROGRAM_FORMAT_ASCII_ARB, GLsizei(std::strlen(source)), source);
    GLint errorAt = -1;
    glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &errorAt);
    if (glGetError() == GL_NO_ERROR && errorAt == -1) return true;
    const auto* message = reinterpret_cast<const char*>(glGetString(GL_PROGRAM_ERROR_STRING_ARB));
    error = std::string("GL program does not load: ") + (message ? message : "no reason given");
    return false;
}

} // namespace

bool TArbPath::Init(int width, int height, std::string& error) {
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33 ||
        !epoxy_has_gl_extension("GL_ARB_vertex_program") ||
        !epoxy_has_gl_extension("GL_ARB_fragment_program")) {
        return false;
    }
    if (!Load(GL_VERTEX_PROGRAM_ARB, VertexSource, VertexProgram, error) ||
        !Load(GL_FRAGMENT_PROGRAM_ARB, MaskedFragmentSource, MaskedProgram, error) ||
        !Load(GL_FRAGMENT_PROGRAM_ARB, PlainFragmentSource, PlainProgram, error)) {
        return false;
    }
    glProgramLocalParameter4fARB(GL_VERTEX_PROGRAM_ARB, 0, 2.0f / float(width),
                                 -2.0f / float(height), -1, 1);
    glEnable(GL_VERTEX_PROGRAM_ARB);
    glEnable(GL_FRAGMENT_PROGRAM_ARB);
    ProgramInUse = PlainProgram;

    glGenVertexArrays(1, &VertexArray);
    glBindVertexArray(VertexArray);

    glGenSamplers(2, Samplers);
    for (int i = 0; i < 2; ++i) {
        const GLint filter = i == 1 ? GL_NEAREST : GL_LINEAR;
        glSamplerParameteri(Samplers[i], GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(Samplers[i], GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(Samplers[i], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(Samplers[i], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return true;
}

void TArbPath::Release() {
    if (VertexArray) glDeleteVertexArrays(1, &VertexArray);
    if (Samplers[0]) glDeleteSamplers(2, Samplers);
    for (unsigned* program : {&VertexProgram, &PlainProgram, &MaskedProgram}) {
        if (*program) glDeleteProgramsARB(1, program);
        *program = 0;
    }
    if (ProgramInUse) {
        glDisable(GL_VERTEX_PROGRAM_ARB);
        glDisable(GL_FRAGMENT_PROGRAM_ARB);
    }
    Samplers[0] = Samplers[1] = 0;
    VertexArray = ProgramInUse = 0;
    BoundSampler = -1;
}

void TArbPath::UseProgram(bool masked) {
    const unsigned program = masked ? MaskedProgram : PlainProgram;
    if (program == ProgramInUse) return;
    glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, program);
    ProgramInUse = program;
}

void TArbPath::Sample(unsigned /*texture*/, bool nearest) {
    const int sampler = nearest ? 1 : 0;
    if (sampler == BoundSampler) return;
    glBindSampler(0, Samplers[sampler]);
    BoundSampler = sampler;
}

void TArbPath::DrawQuads(size_t first, size_t count) {
    glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT, nullptr,
                             GLint(first * 4));
}

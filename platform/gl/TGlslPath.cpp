/*
 * Draws the batches with two GLSL programs that share one vertex shader: a plain one and one that
 * drops texels of low alpha. Init checks the context, then compiles and links both; after that
 * UseProgram, Sample and DrawQuads serve each batch, and the first two skip GL calls that would
 * change nothing. A derived path can replace the check and the prologues while the shader bodies
 * stay the same, so these must be valid in both GLSL 1.10 and GLSL ES 1.00.
 */
#include "platform/gl/TGlslPath.h"

#include "platform/gl/GlApi.h"

#include <vector>

#include "platform/gl/TGlVertex.h"

namespace {

// The same work as the assembly programs, step for step, so that every path draws the same
// pixels: window pixels to clip space by (2 / width, -2 / height, -1, 1), texel times colour,
// and the alpha-masked program dropping what has less than half alpha.
const char* const VertexBody = R"(
uniform vec4 toClip;
attribute vec2 position;
attribute vec2 texcoord;
attribute vec4 colour;
varying vec2 uv;
varying vec4 tint;
void main() {
    gl_Position = vec4(position * toClip.xy + toClip.zw, 0.0, 1.0);
    uv = texcoord;
    tint = colour;
}
)";

const char* const PlainFragmentBody = R"(
uniform sampler2D page;
varying vec2 uv;
varying vec4 tint;
void main() {
    gl_FragColor = texture2D(page, uv) * tint;
}
)";

const char* const MaskedFragmentBody = R"(
uniform sampler2D page;
varying vec2 uv;
varying vec4 tint;
void main() {
    vec4 colour = texture2D(page, uv) * tint;
    if (colour.a < 0.5) discard;
    gl_FragColor = colour;
}
)";

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one zero byte, so that the text ends properly even when the driver reports no log.
    std::vector<char> log(size_t(length > 0 ? length : 1), '\0');
    if (program)
        glGetProgramInfoLog(object, GLsizei(log.size()), nullptr, log.data());
    else
        glGetShaderInfoLog(object, GLsizei(log.size()), nullptr, log.data());
    std::string text(log.data());
    // One line for the player's terminal.
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    return text.empty() ? "no reason given" : text;
}

} // namespace

bool TGlslPath::Offered(std::string& error) const {
    if (GlIsDesktop() && GlVersion() >= 21 && GlslVersion() >= 110) {
        return true;
    }
    // An empty error tells a context that lacks the path from one where setting it up failed.
    error.clear();
    return false;
}

const char* TGlslPath::VertexPrologue() const {
    return "#version 110\n";
}

const char* TGlslPath::FragmentPrologue() const {
    return "#version 110\n";
}

// Returns the shader, which the caller must delete, or 0 with the reason in error.
unsigned TGlslPath::Compile(unsigned kind, const char* prologue, const char* body,
                            std::string& error) {
    const GLuint shader = glCreateShader(kind);
    const char* parts[] = {prologue, body};
    // The GL joins the two strings in order; the prologue comes first because #version must
    // precede the rest of the shader. Without lengths, both are read up to their zero byte.
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled) return shader;
    error = "GL program does not compile: " + InfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
}

bool TGlslPath::Link(const char* fragmentBody, unsigned& program, std::string& error) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, VertexPrologue(), VertexBody, error);
    if (!vertex) return false;
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, FragmentPrologue(), fragmentBody, error);
    if (!fragment) {
        glDeleteShader(vertex);
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // The attribute numbers of TGlVertex.
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 1, "texcoord");
    glBindAttribLocation(program, 2, "colour");
    // Attribute numbers take effect only at linking, so they have to be bound before this call.
    glLinkProgram(program);
    // The program keeps what it needs; the shaders go with it.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        error = "GL program does not link: " + InfoLog(program, true);
        return false;
    }
    // Uniforms go to the program in use and stay with it, so setting them once here is enough.
    // Page 0 is texture unit 0.
    glUseProgram(program);
    glUniform4fv(glGetUniformLocation(program, "toClip"), 1, ToClip);
    glUniform1i(glGetUniformLocation(program, "page"), 0);
    return true;
}

bool TGlslPath::Init(int width, int height, std::string& error) {
    if (!Offered(error)) return false;
    // Maps window pixels to clip space, with y turned over: at width 640, x 0 becomes -1 and x 640
    // becomes 1, while y 0 becomes 1, the top edge.
    ToClip[0] = 2.0f / float(width);
    ToClip[1] = -2.0f / float(height);
    ToClip[2] = -1;
    ToClip[3] = 1;
    if (!Link(MaskedFragmentBody, MaskedProgram, error) ||
        !Link(PlainFragmentBody, PlainProgram, error)) {
        return false;
    }
    // Must name the program really in use, since UseProgram trusts it to skip the call.
    ProgramInUse = PlainProgram;
    glUseProgram(PlainProgram);
    return true;
}

void TGlslPath::Release() {
    if (ProgramInUse) glUseProgram(0);
    for (unsigned* program : {&PlainProgram, &MaskedProgram}) {
        if (*program) glDeleteProgram(*program);
        *program = 0;
    }
    ProgramInUse = 0;
    // The remembered filters belong to this context's textures; a later context may give out the
    // same numbers again.
    Nearest.clear();
}

void TGlslPath::UseProgram(bool masked) {
    const unsigned program = masked ? MaskedProgram : PlainProgram;
    if (program == ProgramInUse) return;
    glUseProgram(program);
    ProgramInUse = program;
}

// The filter is stored in the texture, so it is set only when it differs from the one remembered.
// A texture seen for the first time is taken to be linear, so it must have been created that way.
// The GL calls act on the bound texture, which has to be the one named here.
void TGlslPath::Sample(unsigned texture, bool nearest) {
    bool& now = Nearest.try_emplace(texture, false).first->second;
    if (now == nearest) return;
    now = nearest;
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

// The indices count from vertex 0, so the attributes are moved instead: first 4096 starts at
// vertex 16384, and index 0 then means that vertex. This keeps 16-bit indices enough for any
// batch, as long as count stays within the quads the index buffer holds.
void TGlslPath::DrawQuads(size_t first, size_t count) {
    TGlVertex::PointAttributes(first * 4);
    glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT, nullptr);
}

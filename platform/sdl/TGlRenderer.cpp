#include "platform/sdl/TGlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/Graphics.h"
#include "platform/sdl/SdlLoadedImages.h"
#include "platform/sdl/SdlMonotonic.h"

namespace {

constexpr int MAX_QUADS = 8192;
// 16-bit indices reach 16384 vertices: a batch is drawn in calls of at most this many quads,
// all with the same indices from their own base vertex.
constexpr int QUADS_PER_CALL = 16384 / 4;

const char* const VertexShader = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texel;
layout(location = 2) in vec4 colour;
uniform vec2 screen;
out vec2 uv;
out vec4 tint;
void main() {
    uv = texel;
    tint = colour;
    gl_Position = vec4(position.x * 2.0 / screen.x - 1.0, 1.0 - position.y * 2.0 / screen.y, 0.0, 1.0);
}
)";

// The plain shader is the whole work of almost every quad; software GL runs such a
// texture-times-colour shader on a fast path, so the alpha test has a shader of its own.
const char* const PlainFragmentShader = R"(#version 330 core
in vec2 uv;
in vec4 tint;
uniform sampler2D picture;
out vec4 fragment;
void main() {
    fragment = texture(picture, uv) * tint;
}
)";

const char* const MaskedFragmentShader = R"(#version 330 core
in vec2 uv;
in vec4 tint;
uniform sampler2D picture;
out vec4 fragment;
void main() {
    vec4 colour = texture(picture, uv) * tint;
    if (colour.a < 0.5) discard;
    fragment = colour;
}
)";

bool Compile(GLenum kind, const char* source, GLuint& shader, std::string& error) {
    shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string("shader does not compile: ") + log;
    return false;
}

int NextGeneration = 0;

// A quad that shows its source pixel for pixel: not turned, not scaled, on whole pixels.
// There bilinear filtering samples texel centres only and gives exactly what nearest
// sampling gives, and nearest sampling costs a software GL a quarter of the texel reads.
bool PixelExact(const TDrawCommand& command) {
    return command.Rotation == 0 && std::fabs(command.ScaleX) == 1 &&
           std::fabs(command.ScaleY) == 1 && command.W == command.SrcW &&
           command.H == command.SrcH && command.CornerX[0] == std::floor(command.CornerX[0]) &&
           command.CornerY[0] == std::floor(command.CornerY[0]);
}

uint32_t PackColour(const TDrawCommand& command) {
    const auto alpha = uint32_t(std::lround(command.Alpha * 255));
    return uint32_t(command.Red) | (uint32_t(command.Green) << 8) | (uint32_t(command.Blue) << 16) |
           (alpha << 24);
}

TGlRenderer* Current = nullptr;

} // namespace

TGlRenderer* CurrentRenderer() {
    return Current;
}

bool TGlRenderer::Link(const char* fragmentSource, int width, int height, unsigned& program,
                       std::string& error) {
    GLuint vertex = 0, fragment = 0;
    if (!Compile(GL_VERTEX_SHADER, VertexShader, vertex, error) ||
        !Compile(GL_FRAGMENT_SHADER, fragmentSource, fragment, error)) {
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        error = "shader program does not link";
        return false;
    }
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "screen"), float(width), float(height));
    glUniform1i(glGetUniformLocation(program, "picture"), 0);
    return true;
}

bool TGlRenderer::Init(int width, int height, std::string& error) {
    // The masked program is made at its first use: the game never needs it.
    if (!Link(PlainFragmentShader, width, height, PlainProgram, error)) return false;
    ScreenWidth = width;
    ScreenHeight = height;
    glUseProgram(PlainProgram);
    ProgramInUse = PlainProgram;

    glGenVertexArrays(1, &VertexArray);
    glBindVertexArray(VertexArray);
    glGenBuffers(1, &VertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, VertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(MAX_QUADS * 4 * sizeof(TVertex)), nullptr,
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(TVertex),
                          reinterpret_cast<void*>(offsetof(TVertex, X)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(TVertex),
                          reinterpret_cast<void*>(offsetof(TVertex, U)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TVertex),
                          reinterpret_cast<void*>(offsetof(TVertex, Color)));

    // Every quad uses the same index pattern, so the indices are made once.
    std::vector<uint16_t> indices;
    indices.reserve(QUADS_PER_CALL * 6);
    for (int quad = 0; quad < QUADS_PER_CALL; ++quad) {
        const auto base = uint16_t(quad * 4);
        for (int corner : {0, 1, 2, 0, 2, 3}) indices.push_back(uint16_t(base + corner));
    }
    glGenBuffers(1, &IndexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, IndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)),
                 indices.data(), GL_STATIC_DRAW);

    glGenSamplers(2, Samplers);
    for (int i = 0; i < 2; ++i) {
        const GLint filter = i == NEAREST ? GL_NEAREST : GL_LINEAR;
        glSamplerParameteri(Samplers[i], GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(Samplers[i], GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(Samplers[i], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(Samplers[i], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, width, height);
    glActiveTexture(GL_TEXTURE0);
    Vertices.reserve(MAX_QUADS * 4);
    Generation = ++NextGeneration;
    Current = this;
    return true;
}

void TGlRenderer::Release() {
    if (Current == this) Current = nullptr;
    Atlas.Release();
    if (VertexBuffer) glDeleteBuffers(1, &VertexBuffer);
    if (IndexBuffer) glDeleteBuffers(1, &IndexBuffer);
    if (VertexArray) glDeleteVertexArrays(1, &VertexArray);
    if (Samplers[0]) glDeleteSamplers(2, Samplers);
    Samplers[0] = Samplers[1] = 0;
    if (PlainProgram) glDeleteProgram(PlainProgram);
    if (MaskedProgram && MaskedProgram != PlainProgram) glDeleteProgram(MaskedProgram);
    VertexBuffer = IndexBuffer = VertexArray = PlainProgram = MaskedProgram = ProgramInUse = 0;
}

int TGlRenderer::SlotOf(TImage& image) {
    if (image.TextureGeneration != Generation || image.TextureSlot < 0) {
        image.TextureSlot = Atlas.Add(image);
        image.TextureGeneration = Generation;
    }
    return image.TextureSlot;
}

const TAtlasPlace* TGlRenderer::FramePlace(TImage& image, int frame) {
    // Uploading binds other textures; Flush binds the batch's page again.
    return &Atlas.Place(SlotOf(image), image, frame);
}

void TGlRenderer::UploadSome(int64_t deadline) {
    std::vector<std::weak_ptr<TImage>>& images = LoadedImages();
    while (UploadCursor < images.size() && MonotonicNanos() < deadline) {
        ImageRef image = images[UploadCursor].lock();
        if (!image || !Atlas.UploadNext(SlotOf(*image), *image)) ++UploadCursor;
    }
}

void TGlRenderer::Draw(const TDrawCommand& command) {
    // Blended at alpha 0 a quad leaves the window as it was: not worth a texture upload or
    // a shader the first frames (which fade in from black) would otherwise wait for.
    if ((command.Blend == BLEND_ALPHA || command.Blend == BLEND_LIGHT) &&
        (PackColour(command) >> 24) == 0) {
        return;
    }
    const TAtlasPlace* place = FramePlace(*command.Image, command.Frame);
    const int sampler = PixelExact(command) ? NEAREST : LINEAR;
    // Blending an opaque picture at full alpha gives exactly the picture: the GL is spared
    // reading what lies beneath (a whole window of it for the sky).
    const int blend = command.Blend == BLEND_ALPHA && place->Opaque && command.Alpha >= 1
                          ? BLEND_SOLID
                          : command.Blend;
    if (place->Page != BatchPage || blend != BatchBlend || sampler != BatchSampler ||
        Vertices.size() >= MAX_QUADS * 4) {
        Flush();
        BatchPage = place->Page;
        BatchBlend = blend;
        BatchSampler = sampler;
    }
    const float pageSize = float(Atlas.PageSize(place->Page));
    const float u0 = float(place->X + command.SrcX) / pageSize;
    const float v0 = float(place->Y + command.SrcY) / pageSize;
    const float u1 = float(place->X + command.SrcX + command.SrcW) / pageSize;
    const float v1 = float(place->Y + command.SrcY + command.SrcH) / pageSize;
    const uint32_t colour = PackColour(command);
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    for (int corner = 0; corner < 4; ++corner) {
        Vertices.push_back(TVertex{command.CornerX[corner], command.CornerY[corner], us[corner],
                                   vs[corner], colour});
    }
}

void TGlRenderer::BindPage(int page) {
    glBindTexture(GL_TEXTURE_2D, Atlas.PageTexture(page));
}

void TGlRenderer::SetBlendState(int mode) {
    if (mode == AppliedBlend) return;
    AppliedBlend = mode;
    switch (mode) {
    case BLEND_MASK:
    case BLEND_SOLID:
        glDisable(GL_BLEND);
        break;
    case BLEND_LIGHT:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        break;
    case BLEND_SHADE:
        glEnable(GL_BLEND);
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        break;
    default:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    }
    if (mode == BLEND_MASK && MaskedProgram == 0) {
        std::string error;
        if (!Link(MaskedFragmentShader, ScreenWidth, ScreenHeight, MaskedProgram, error))
            MaskedProgram = PlainProgram;
    }
    const unsigned program = mode == BLEND_MASK ? MaskedProgram : PlainProgram;
    if (program != ProgramInUse) {
        glUseProgram(program);
        ProgramInUse = program;
    }
}

void TGlRenderer::Flush() {
    if (Vertices.empty()) return;
    SetBlendState(BatchBlend);
    BindPage(BatchPage);
    if (BatchSampler != BoundSampler) {
        glBindSampler(0, Samplers[BatchSampler]);
        BoundSampler = BatchSampler;
    }
    // A fresh buffer store each time: the GL need not wait for draws still using the old one.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(Vertices.size() * sizeof(TVertex)), Vertices.data(),
                 GL_STREAM_DRAW);
    const size_t quads = Vertices.size() / 4;
    for (size_t first = 0; first < quads; first += QUADS_PER_CALL) {
        const size_t count = std::min(size_t(QUADS_PER_CALL), quads - first);
        glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT, nullptr,
                                 GLint(first * 4));
        ++DrawCalls;
    }
    Vertices.clear();
}

void TGlRenderer::EndFrame() {
    Flush();
    LastFrameDrawCalls = DrawCalls;
    DrawCalls = 0;
}

#include "platform/gl/TGlRenderer.h"

#include "platform/gl/GlApi.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <span>

#include "platform/Graphics.h"
#include "platform/gl/LoadedImages.h"
#include "platform/gl/TGlVertex.h"

namespace {

constexpr int MAX_QUADS = 8192;
// 16-bit indices reach 16384 vertices: a batch is drawn in calls of at most this many quads,
// all with the same indices from their own base vertex.
constexpr int QUADS_PER_CALL = 16384 / 4;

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

bool WholeFrame(const TDrawCommand& command) {
    return command.SrcX == 0 && command.SrcY == 0 && command.SrcW == command.Image->Width &&
           command.SrcH == command.Image->Height;
}

// Not turned: pieces of the quad can then share their edges exactly. (Turned, a corner of one
// piece on the edge of a longer one may round off the edge: a pixel there would be drawn twice
// or not at all.)
bool Upright(const TDrawCommand& command) {
    return command.CornerX[0] == command.CornerX[3] && command.CornerX[1] == command.CornerX[2] &&
           command.CornerY[0] == command.CornerY[1] && command.CornerY[2] == command.CornerY[3];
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

bool TGlRenderer::Init(int width, int height, std::string& error,
                       std::span<const TGlPath::TMaker> paths, TGlPathKind firstPath) {
    Path = TGlPath::Choose(paths, firstPath, width, height, error);
    if (!Path) return false;
    Atlas.UploadRgbaBytes(Path->RgbaUpload());

    glGenBuffers(1, &VertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, VertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(MAX_QUADS * 4 * sizeof(TGlVertex)), nullptr,
                 GL_STREAM_DRAW);
    TGlVertex::PointAttributes(0);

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

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, width, height);
    Drawable = Viewport = {0, 0, width, height};
    Unscaled = true;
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
    if (Path) Path->Release();
    Path.reset();
    VertexBuffer = IndexBuffer = 0;
    // The next context starts with the GL's own state.
    AppliedBlend = -1;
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

void TGlRenderer::UploadSome(const std::function<bool()>& timeLeft) {
    std::vector<std::weak_ptr<TImage>>& images = LoadedImages();
    while (UploadCursor < images.size() && timeLeft()) {
        ImageRef image = images[UploadCursor].lock();
        if (!image || !Atlas.UploadNext(SlotOf(*image), *image)) ++UploadCursor;
    }
}

void TGlRenderer::BeginFrame(const TLetterbox& window) {
    Flush();
    const TPixelRect& picture = window.Picture();
    Drawable = {0, 0, window.DrawableWidth(), window.DrawableHeight()};
    // The picture keeps its own coordinates: the viewport alone scales it to the window, so
    // every quad is drawn at the drawable's resolution, and filtered where it is scaled.
    const TPixelRect viewport{picture.X, Drawable.H - picture.Y - picture.H, picture.W, picture.H};
    if (!(viewport == Viewport)) {
        glViewport(viewport.X, viewport.Y, viewport.W, viewport.H);
        Viewport = viewport;
    }
    Unscaled = window.Unscaled();
    // The picture covers its own rectangle every frame; only the bars need clearing (a
    // software GL pays for every pixel it clears).
    bool scissor = false;
    for (const TPixelRect& bar : window.Bars()) {
        if (bar.W <= 0 || bar.H <= 0) continue;
        if (!scissor) {
            glEnable(GL_SCISSOR_TEST);
            glClearColor(BarColour[0], BarColour[1], BarColour[2], 1);
            scissor = true;
        }
        glScissor(bar.X, Drawable.H - bar.Y - bar.H, bar.W, bar.H);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (scissor) glDisable(GL_SCISSOR_TEST);
}

void TGlRenderer::Draw(const TDrawCommand& command) {
    const uint32_t colour = PackColour(command);
    // Blended at alpha 0 a quad leaves the window as it was: not worth a texture upload or
    // a shader the first frames (which fade in from black) would otherwise wait for.
    if ((command.Blend == BLEND_ALPHA || command.Blend == BLEND_LIGHT) && (colour >> 24) == 0) {
        return;
    }
    const TAtlasPlace* place = FramePlace(*command.Image, command.Frame);
    const int sampler = Unscaled && PixelExact(command) ? NEAREST : LINEAR;
    // Blending an opaque picture at full alpha gives exactly the picture: the GL is spared
    // reading what lies beneath (a whole window of it for the sky).
    const int blend = command.Blend == BLEND_ALPHA && place->Opaque && command.Alpha >= 1
                          ? BLEND_SOLID
                          : command.Blend;
    // Blended, what is transparent need not be drawn.
    if (UsePieces && (blend == BLEND_ALPHA || blend == BLEND_LIGHT) && WholeFrame(command)) {
        if (place->Split && Upright(command)) {
            DrawPieces(command, *place, place->Pieces, blend, sampler, colour);
            return;
        }
        if (place->Trimmed) {
            DrawPieces(command, *place, {&place->Box, 1}, blend, sampler, colour);
            return;
        }
    }
    AddQuad(*place, blend, sampler, command.CornerX, command.CornerY, command.SrcX, command.SrcY,
            command.SrcW, command.SrcH, colour);
}

void TGlRenderer::DrawPieces(const TDrawCommand& command, const TAtlasPlace& place,
                             std::span<const TFramePiece> pieces, int blend, int sampler,
                             uint32_t colour) {
    // A point of the frame (s, t in 0..1 across and down) on the window: between the four
    // corners. Upright, x depends on s alone and y on t alone, so that pieces meet exactly
    // where they share an edge.
    const float(&cx)[4] = command.CornerX;
    const float(&cy)[4] = command.CornerY;
    auto at = [&](double s, double t, float& x, float& y) {
        const double topX = cx[0] + s * (double(cx[1]) - cx[0]);
        const double topY = cy[0] + s * (double(cy[1]) - cy[0]);
        const double bottomX = cx[3] + s * (double(cx[2]) - cx[3]);
        const double bottomY = cy[3] + s * (double(cy[2]) - cy[3]);
        x = float(topX + t * (bottomX - topX));
        y = float(topY + t * (bottomY - topY));
    };
    const double width = command.Image->Width, height = command.Image->Height;
    // Opaque pieces first, unblended where the whole picture would be at full alpha; the
    // pieces do not overlap, so their order does not matter.
    const bool solid = blend == BLEND_ALPHA && command.Alpha >= 1;
    for (int pass = 0; pass < (solid ? 2 : 1); ++pass) {
        for (const TFramePiece& piece : pieces) {
            if ((solid && piece.Opaque != (pass == 0)) || piece.W == 0 || piece.H == 0) continue;
            const double s0 = piece.X / width, s1 = (piece.X + piece.W) / width;
            const double t0 = piece.Y / height, t1 = (piece.Y + piece.H) / height;
            float x[4], y[4];
            at(s0, t0, x[0], y[0]);
            at(s1, t0, x[1], y[1]);
            at(s1, t1, x[2], y[2]);
            at(s0, t1, x[3], y[3]);
            AddQuad(place, solid && piece.Opaque ? BLEND_SOLID : blend, sampler, x, y, piece.X,
                    piece.Y, piece.W, piece.H, colour);
        }
    }
}

void TGlRenderer::AddQuad(const TAtlasPlace& place, int blend, int sampler, const float (&x)[4],
                          const float (&y)[4], double srcX, double srcY, double srcW, double srcH,
                          uint32_t colour) {
    if (place.Page != BatchPage || blend != BatchBlend || sampler != BatchSampler ||
        Vertices.size() >= MAX_QUADS * 4) {
        Flush();
        BatchPage = place.Page;
        BatchBlend = blend;
        BatchSampler = sampler;
    }
    const float pageWidth = float(Atlas.PageWidth(place.Page));
    const float pageHeight = float(Atlas.PageHeight(place.Page));
    const float u0 = float(place.X + srcX) / pageWidth;
    const float v0 = float(place.Y + srcY) / pageHeight;
    const float u1 = float(place.X + srcX + srcW) / pageWidth;
    const float v1 = float(place.Y + srcY + srcH) / pageHeight;
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    for (int corner = 0; corner < 4; ++corner) {
        Vertices.push_back(TGlVertex{x[corner], y[corner], us[corner], vs[corner], colour});
    }
    ++Quads;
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
    Path->UseProgram(mode == BLEND_MASK);
}

void TGlRenderer::Flush() {
    if (Vertices.empty()) return;
    SetBlendState(BatchBlend);
    BindPage(BatchPage);
    Path->Sample(Atlas.PageTexture(BatchPage), BatchSampler == NEAREST);
    // A fresh buffer store each time: the GL need not wait for draws still using the old one.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(Vertices.size() * sizeof(TGlVertex)), Vertices.data(),
                 GL_STREAM_DRAW);
    const size_t quads = Vertices.size() / 4;
    for (size_t first = 0; first < quads; first += QUADS_PER_CALL) {
        const size_t count = std::min(size_t(QUADS_PER_CALL), quads - first);
        Path->DrawQuads(first, count);
        ++DrawCalls;
    }
    Vertices.clear();
}

void TGlRenderer::EndFrame() {
    Flush();
    LastFrameDrawCalls = DrawCalls;
    DrawCalls = 0;
    LastFrameQuads = Quads;
    Quads = 0;
}

#pragma once
// Draws the quads of a frame through OpenGL. Quads are collected in one vertex batch,
// which goes to the GL only when the texture page or the blend mode changes, and at the
// end of the frame: a frame costs a handful of draw calls, whatever it draws.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/TDrawCommand.h"
#include "platform/TLetterbox.h"
#include "platform/gl/TGlPath.h"
#include "platform/gl/TGlVertex.h"
#include "platform/gl/TTextureAtlas.h"

class TGlRenderer {
  public:
    // Needs a current GL context; draws on the first of the back end's paths, from
    // `firstPath` on, that the context offers (TGlPath). False (and why each path was
    // refused) when it offers none.
    bool Init(int width, int height, std::string& error, std::span<const TGlPath::TMaker> paths,
              TGlPathKind firstPath = TGlPathKind::ASSEMBLY);
    TGlPathKind PathKind() const { return Path->Kind(); }
    const char* PathName() const { return Path->Name(); }
    // Starts a frame in the window as it is now: the picture goes into the letterbox, drawn
    // at the drawable's own resolution, and the bars around it are cleared.
    void BeginFrame(const TLetterbox& window);
    void Draw(const TDrawCommand& command);
    // Sends the collected quads to the GL.
    void Flush();
    // Ends a frame: flushes and starts counting draw calls and quads anew.
    void EndFrame();
    void Release();
    // Uploads frames of loaded images not drawn yet, one at a time, while the back end's
    // clock says there is time left, until nothing is left.
    void UploadSome(const std::function<bool()>& timeLeft);
    int DrawCallsLastFrame() const { return LastFrameDrawCalls; }
    // Quads of the last frame that reached a batch (not those invisible at alpha 0).
    int QuadsLastFrame() const { return LastFrameQuads; }
    // Blended frames are drawn in pieces, or within their box (TFramePieces), unless this is
    // turned off (to compare).
    void DrawInPieces(bool on) { UsePieces = on; }
    int TexturePages() const { return Atlas.PageCount(); }
    // The colour of the bars beside the picture (black unless set).
    void SetBarColour(float red, float green, float blue) { BarColour = {red, green, blue}; }
    // The drawable as the last frame found it, in pixels.
    int DrawableWidth() const { return Drawable.W; }
    int DrawableHeight() const { return Drawable.H; }

  private:
    // Adds a quad to the batch, first sending the batch to the GL when the quad needs another
    // texture page, blend mode or sampler.
    void AddQuad(const TAtlasPlace& place, int blend, int sampler, const float (&x)[4],
                 const float (&y)[4], double srcX, double srcY, double srcW, double srcH,
                 uint32_t colour);
    // Draws the pieces of the frame where the command would draw the whole frame.
    void DrawPieces(const TDrawCommand& command, const TAtlasPlace& place,
                    std::span<const TFramePiece> pieces, int blend, int sampler, uint32_t colour);
    void SetBlendState(int mode);
    void BindPage(int page);
    const TAtlasPlace* FramePlace(TImage& image, int frame);
    int SlotOf(TImage& image);

    TTextureAtlas Atlas;
    std::unique_ptr<TGlPath> Path;
    std::vector<TGlVertex> Vertices;
    unsigned VertexBuffer = 0, IndexBuffer = 0;
    enum TSampler : int { LINEAR = 0, NEAREST = 1 };
    int BatchSampler = LINEAR;
    int BatchPage = -1;
    int BatchBlend = -1;
    int AppliedBlend = -1;
    int DrawCalls = 0;
    int LastFrameDrawCalls = 0;
    int Quads = 0;
    int LastFrameQuads = 0;
    bool UsePieces = true;
    // The picture's pixels are the drawable's: pictures shown pixel for pixel can be sampled
    // nearest.
    bool Unscaled = true;
    std::array<float, 3> BarColour = {0, 0, 0};
    TPixelRect Drawable; // the drawable's size (W, H) as last seen
    TPixelRect Viewport; // the GL viewport last set (from the bottom left)
    int Generation = 0;
    size_t UploadCursor = 0; // into LoadedImages(): images before it are uploaded
};

// The renderer of the open window (for tests and measurements); null while none is open.
TGlRenderer* CurrentRenderer();

#pragma once

#include "core/gl2/rkGL2FrameRecord.h"
#include "core/graphics/rkGraphics.h"
#include "utility/MathUtil.h"

#include <cstddef>
#include <cstdint>

// The one graphics device, over OpenGL ES 2. Init needs a current GL context.
//
// Still frames: a device that skips them (the window's) records what a frame draws and carries it
// out at the frame's end, unless the frame is the one shown last over again; then nothing is drawn
// and WasFrameDrawn says so, and the window keeps showing its picture. A frame is always drawn
// after the device was initialised (a resize), after a texture was made, changed or deleted, after
// a drawing into a render target, and after InvalidateShownFrame. What a frame recorded is carried
// out early, in order, before a texture it uses changes or goes and before a render target is drawn
// into.
class rkGL2Graphics : public rkGraphics {
public:
    static rkGL2Graphics& GetInstance();

    void Init(int designWidth, int designHeight, int orientation, int deviceWidth, int deviceHeight, bool retina,
              bool tablet) override;
    void Release() override;
    int GetBitsPerPixel(int format) override;
    void BeginFrame() override;
    void EndFrame() override;
    void SetCamera(const rkCamera& camera) override;
    void SetViewTransform(float x, float y, float sx, float sy) override;
    void SetClipRect(float x, float y, float w, float h) override;
    void SetLineWidth(float width) override;
    [[nodiscard]] rkTexture* CreateTexture() override;
    [[nodiscard]] rkShader* CreateShader(const std::string& name) override;
    [[nodiscard]] rkRenderTexture* CreateRenderTexture() override;
    using rkGraphics::CreateRenderTexture;
    void DrawPrimitives(const rkPrimitiveVertex* vertices, int count, int mode) override;
    void DrawMultiTexVertices(const rkTwoTexVertex* vertices, int count, int mode) override;
    void Flush() override;
    void ApplyBlendMode(int mode) override;
    void ApplyShader(rkShader* shader) override;

    const rkMat4& GetProjectionMatrix() const { return m_projection; }
    const rkMat4& GetModelViewMatrix() const { return m_modelView; }
    const rkMat4& GetModelViewProjectionMatrix() const { return m_modelViewProjection; }

    void SetSkipsStillFrames(bool skips);
    // False when the last frame was the one shown over again and nothing was drawn.
    bool WasFrameDrawn() const { return m_frameDrawn; }
    // The next frame is drawn whatever it holds (the window's picture was lost or is to be shown again).
    void InvalidateShownFrame() { m_mustDraw = true; }
    // Called by the textures before they are made, changed or deleted, and before they are bound.
    void OnTextureChanging();
    void OnTextureBinding() { TakeOverGL(); }
    // Called by the render targets: what is drawn between them goes into the target at once.
    void BeginRenderTarget();
    void EndRenderTarget();

private:
    rkGL2Graphics() = default;
    ~rkGL2Graphics() override;

    // The matrices a draw's shader takes, set for the draw's life and put back after it.
    class MatricesInForce {
    public:
        MatricesInForce(rkGL2Graphics& device, const rkGL2FrameRecord::Matrices& matrices);
        ~MatricesInForce();
        MatricesInForce(const MatricesInForce&) = delete;
        MatricesInForce& operator=(const MatricesInForce&) = delete;

    private:
        rkGL2Graphics& m_device;
        rkGL2FrameRecord::Matrices m_saved;
    };

    rkGL2FrameRecord::Matrices CurrentMatrices() const;
    void UseBlendMode(int mode);
    void UseShader(rkShader* shader);
    // Carries out what the frame recorded before a caller sets GL state of its own.
    void TakeOverGL();
    // The GL work of the steps, from the batch or from a record alike.
    void DrawRuns(const rkBatchVertex* vertices, int vertexCount, const DrawCommand* runs, int runCount, int mode,
                  const rkGL2FrameRecord::Matrices& matrices);
    void DrawPrimitiveRun(const rkPrimitiveVertex* vertices, int count, int mode, int blendMode,
                          const rkGL2FrameRecord::Matrices& matrices);
    void CarryOut(const rkGL2FrameRecord::Entry& entry);
    // Carries out what the frame recorded and has not yet carried out.
    void CarryOutRecorded();

    // Points attributes 0..count-1 at the bound buffer (position with positionSize floats, colour,
    // then two-float coordinates) and disables the others.
    void SetVertexLayout(int count, int positionSize, int stride);
    uint32_t DrawMode(int mode) const;

    rkMat4 m_projection{};
    rkMat4 m_modelView{};
    rkMat4 m_modelViewProjection{};
    uint32_t m_batchBuffer = 0;
    uint32_t m_twoTexBuffer = 0;
    uint32_t m_primitiveBuffer = 0;
    // Drawn for runs without a texture, so they show their vertex colours instead of sampling
    // whatever texture was bound last.
    rkTexture* m_whiteTexture = nullptr;

    bool m_skipsStillFrames = false;
    // Between BeginFrame and EndFrame of a device that skips still frames, outside render targets.
    bool m_recording = false;
    bool m_inRenderTarget = false;
    bool m_recordingBeforeTarget = false;
    bool m_mustDraw = true;
    bool m_frameDrawn = true;
    rkGL2FrameRecord m_frame;
    rkGL2FrameRecord m_shown;
    // Steps of m_frame carried out already, and whether they are being carried out now.
    size_t m_carriedOut = 0;
    bool m_carryingOut = false;
};

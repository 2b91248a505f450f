#pragma once

#include "core/graphics/rkGraphics.h"

#include <string>
#include <vector>

// A graphics device that draws nothing: each flush and each immediate draw is recorded, with the
// state and the vertices it would have drawn. Install it with rkGraphics::SetInstance (the
// scoped constructor does) so that sprites and textures reach it.
class RecordingGraphics : public rkGraphics {
public:
    struct Draw {
        enum Kind { Batch, Primitives, MultiTex } kind{};
        int flush = 0; // which flush drew it (batch runs)
        int blendMode = 0;
        rkTexture* texture = nullptr; // unit 0
        std::string textureName; // read at draw time, so a freed texture is caught
        rkShader* shader = nullptr;
        int mode = 0;
        std::vector<rkBatchVertex> vertices;
        std::vector<rkPrimitiveVertex> primitives;
    };

    // Installs itself as the device and initialises a 480 x 320 design area with stock shaders.
    RecordingGraphics();
    ~RecordingGraphics() override;

    void Init(int designWidth, int designHeight, int orientation, int deviceWidth, int deviceHeight, bool retina,
              bool tablet) override;
    int GetBitsPerPixel(int format) override;
    void SetCamera(const rkCamera& camera) override;
    rkTexture* CreateTexture() override;
    rkShader* CreateShader(const std::string& name) override;
    rkRenderTexture* CreateRenderTexture() override;
    using rkGraphics::CreateRenderTexture;
    void DrawPrimitives(const rkPrimitiveVertex* vertices, int count, int mode) override;
    void DrawMultiTexVertices(const rkTwoTexVertex* vertices, int count, int mode) override;
    void Flush() override;
    void ApplyBlendMode(int) override {}
    void ApplyShader(rkShader*) override {}

    const std::vector<Draw>& Draws() const { return m_draws; }
    // Batch runs only.
    std::vector<Draw> Runs() const;
    // The vertices of every batch run the drawing queues, flushed, in order (what was recorded
    // before is forgotten).
    template <typename Drawing> std::vector<rkBatchVertex> VerticesOf(Drawing&& drawing)
    {
        Forget();
        drawing();
        Flush();
        std::vector<rkBatchVertex> vertices;
        for (const Draw& run : Runs())
            vertices.insert(vertices.end(), run.vertices.begin(), run.vertices.end());
        return vertices;
    }
    int FlushCount() const { return m_flushes; }
    void Forget() { m_draws.clear(); }
    rkGraphicsCaps& Caps() { return m_caps; }

private:
    std::vector<Draw> m_draws;
    int m_flushes = 0;
};

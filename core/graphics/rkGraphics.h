#pragma once

#include "core/graphics/rkCamera.h"
#include "core/graphics/rkGraphicsCaps.h"
#include "core/graphics/rkVertex.h"

#include <array>
#include <map>
#include <string>

class rkRenderTexture;
class rkShader;
class rkTexture;

// glBlendFunc pairs applied per draw run; any other value leaves the GL blend function as it is.
enum rkBlendMode : int {
    kBlendKeep = 0,
    kBlendAdditive = 1,      // SRC_ALPHA, ONE
    kBlendAlpha = 2,         // SRC_ALPHA, ONE_MINUS_SRC_ALPHA (default)
    kBlendMultiply = 3,      // DST_COLOR, ZERO
    kBlendMultiplyAdd = 4,   // DST_COLOR, ONE
    kBlendPremultiplied = 5, // ONE, ONE_MINUS_SRC_ALPHA
};

enum rkStockShader : int {
    kShaderDrawPrim = 0,
    kShaderSpriteNormal = 1,
    kShaderSpriteGray = 2,
    kShaderSpriteMask = 3,
    kShaderSpriteBlur = 4,
    kShaderLabelNormal = 5,
    kShaderLabelOutline = 6,
    kStockShaderCount = 7,
};

constexpr int kPrimitiveLines = 2;
constexpr int kPrimitiveTriangles = 3;

// The 2D renderer. Everything textured is drawn by setting texture, shader and blend mode, then
// adding triangles or quads to the draw batch; consecutive vertices with equal state form one run,
// and Flush draws each run with one draw call. The batch is a fixed array inside the device, so
// drawing allocates nothing. Flush is the implementation's: the GL device draws, a recording device
// in the tests keeps what it was handed.
//
// Positions are in world units: the view transform maps them to design units (origin top-left,
// y down), the projection maps the design area to the screen.
class rkGraphics {
public:
    // Room for a zoomed-out map's layers, each of thousands of quads, to go in a run or two
    // instead of a flush every 666 quads.
    static constexpr int kMaxVertices = 16384;
    static constexpr int kMaxCommands = 1000;
    static constexpr int kTextureUnits = 6;

    // One run of consecutive batch vertices drawn with one state.
    struct DrawCommand {
        int first = 0;
        int count = 0;
        std::array<rkTexture*, kTextureUnits> textures{};
        rkShader* shader = nullptr;
        int blendMode = 0;
    };

    rkGraphics();
    virtual ~rkGraphics();
    rkGraphics(const rkGraphics&) = delete;
    rkGraphics& operator=(const rkGraphics&) = delete;

    // The device everything draws to: the GL device, or one a test installed with SetInstance.
    static rkGraphics& GetInstance();
    // Null gives the GL device back.
    static void SetInstance(rkGraphics* device);

    // Orientations 2 and 3 swap the design width and height. A device size of 1 x 1 stands for
    // the design size.
    virtual void Init(int designWidth, int designHeight, int orientation, int deviceWidth, int deviceHeight,
                      bool retina, bool tablet);
    // Deletes the shaders of the shader table.
    virtual void Release();
    virtual int GetBitsPerPixel(int format) = 0;
    // Clears the texture units and the shader; the blend mode stays.
    virtual void BeginFrame();
    virtual void EndFrame();
    virtual void SetCamera(const rkCamera& camera) = 0;
    virtual void SetViewTransform(float x, float y, float sx, float sy);
    // In the coordinates of the drawn geometry; a negative width or height means no clip. Clips
    // do not nest: callers save the current one with GetClipRect and set it again afterwards.
    virtual void SetClipRect(float x, float y, float w, float h);
    virtual void SetLineWidth(float width);
    [[nodiscard]] virtual rkTexture* CreateTexture() = 0;
    // A loaded shader, or null when its sources are missing or do not compile.
    [[nodiscard]] virtual rkShader* CreateShader(const std::string& name) = 0;
    [[nodiscard]] virtual rkRenderTexture* CreateRenderTexture() = 0;
    virtual void LoadStockShaders();
    // Draw at once, outside the batch, after flushing what is queued. Mode kPrimitiveLines draws
    // lines, anything else triangles.
    virtual void DrawPrimitives(const rkPrimitiveVertex* vertices, int count, int mode) = 0;
    // Blend mode, shader and the textures of units 0 and 1 are the caller's.
    virtual void DrawMultiTexVertices(const rkTwoTexVertex* vertices, int count, int mode) = 0;
    virtual void Flush() = 0;
    virtual void ApplyBlendMode(int mode) = 0;
    virtual void ApplyShader(rkShader* shader) = 0;

    void GetClipRect(float* x, float* y, float* w, float* h) const;
    // A change of state closes the open run; setting the current value changes nothing.
    void SetBlendMode(int mode);
    void SetShader(rkShader* shader);
    void UseStockShader(int index);
    void SetTexture(rkTexture* texture);
    void CommitBatch();
    void AddTriangle(const rkBatchVertex& a, const rkBatchVertex& b, const rkBatchVertex& c);
    // Adds the triangles (B, A, C) and (A, D, C).
    void AddQuad(const rkBatchVertex& a, const rkBatchVertex& b, const rkBatchVertex& c, const rkBatchVertex& d);
    void FillRect(uint32_t color, int blendMode, float x, float y, float w, float h);
    void DrawRect(uint32_t color, float x, float y, float w, float h);
    // Covers the design area in the fade colour (black) at the given alpha (0-1).
    void FillScreen(float alpha);

    // Shaders by name, created on first use; the device owns them.
    rkShader* GetShader(const std::string& name);
    // Textures by file name, shared: each call returns one reference for the caller to give back
    // through ReleaseTexture. Null when the file is missing or cannot be decoded or uploaded.
    [[nodiscard]] rkTexture* LoadTexture(const std::string& name);
    // Gives back a reference. The last one leaves the cache and frees the texture, after drawing
    // whatever queued geometry still uses it.
    void ReleaseTexture(rkTexture* texture);
    [[nodiscard]] rkTexture* CreateTextureFromData(const void* pixels, size_t byteCount, int format, int width,
                                                   int height, float scale);
    [[nodiscard]] rkTexture* CreateTextureFromText(const char* fontName, float fontSize, const char* text, int* width,
                                                   int* height);
    [[nodiscard]] rkRenderTexture* CreateRenderTexture(int width, int height);

    int GetDesignWidth() const { return m_designWidth; }
    int GetDesignHeight() const { return m_designHeight; }
    int GetDeviceWidth() const { return m_deviceWidth; }
    int GetDeviceHeight() const { return m_deviceHeight; }
    float GetScaleX() const { return m_scaleX; }
    float GetScaleY() const { return m_scaleY; }
    int GetOrientation() const { return m_orientation; }
    bool IsTablet() const { return m_tablet; }
    bool IsRetina() const { return m_retina; }
    int GetBlendMode() const { return m_blendMode; }
    rkShader* GetCurrentShader() const { return m_shader; }
    rkTexture* GetTexture(int unit) const { return m_textures[unit]; }
    rkShader* GetStockShader(int index) const { return m_stockShaders[index]; }
    const rkGraphicsCaps& GetCaps() const { return m_caps; }
    rkCamera& GetCamera() { return m_camera; }
    // Draw calls since BeginFrame: the figure batching keeps low.
    int GetFrameDrawCalls() const { return m_frameDrawCalls; }
    // Changes of the texture of unit 0 since BeginFrame: the binds batching keeps low.
    int GetFrameTextureChanges() const { return m_frameTextureChanges; }
    int GetPendingVertexCount() const { return m_vertexCount; }

protected:
    // What Flush hands to the implementation: the committed runs over the batch's vertices.
    // False when there is nothing to draw; otherwise the open run has been committed.
    bool CommitForFlush();
    void ClearBatch();

    float m_scaleX = 1;
    float m_scaleY = 1;
    int m_deviceWidth = 0;
    int m_deviceHeight = 0;
    int m_designWidth = 0;
    int m_designHeight = 0;
    int m_orientation = 0;
    bool m_tablet = false;
    bool m_retina = false;
    int m_viewOffsetX = 0;
    int m_viewOffsetY = 0;
    float m_viewScaleX = 1;
    float m_viewScaleY = 1;
    float m_clipX = 0;
    float m_clipY = 0;
    float m_clipWidth = -1;
    float m_clipHeight = -1;
    int m_blendMode = kBlendAlpha;
    int m_primitiveMode = kPrimitiveTriangles;
    std::array<rkTexture*, kTextureUnits> m_textures{};
    rkShader* m_shader = nullptr;
    std::array<DrawCommand, kMaxCommands> m_commands;
    int m_commandCount = 0;
    int m_committedVertices = 0;
    int m_openRun = 0;
    std::array<rkBatchVertex, kMaxVertices> m_vertices;
    int m_vertexCount = 0;
    int m_lineWidth = 0;
    std::map<std::string, rkTexture*> m_textureTable;
    std::map<std::string, rkShader*> m_shaderTable;
    rkCamera m_camera;
    std::array<rkShader*, kStockShaderCount> m_stockShaders{};
    float m_fadeRed = 0;
    float m_fadeGreen = 0;
    float m_fadeBlue = 0;
    rkGraphicsCaps m_caps;
    int m_frameDrawCalls = 0;
    int m_frameTextureChanges = 0;

private:
    // Makes room for count more vertices, flushing when the batch is full or not in triangles.
    void ReserveTriangles(int count);
    bool IsQueued(const rkTexture* texture) const;
};

/*
 * Collects textured geometry into runs that share one state, and keeps the tables of shaders and
 * textures by name. The setters change the current texture, shader and blend mode; before a real
 * change they commit the open run, which stores a copy of the old state with its vertex range.
 * AddTriangle and AddQuad extend the open run, and a full vertex or command array triggers Flush,
 * which the implementation builds on CommitForFlush and ClearBatch. Textures are reference counted
 * and queued runs hold bare pointers to them, so textures go back through ReleaseTexture.
 */
#include "core/graphics/rkGraphics.h"

#include "core/gl2/rkGL2Graphics.h"
#include "core/graphics/rkRenderTexture.h"
#include "core/graphics/rkShader.h"
#include "core/graphics/rkTexture.h"
#include "core/graphics/rkTextureData.h"
#include "utility/Assert.h"
#include "utility/Log.h"

#include <algorithm>

namespace {

// Not owned: nothing here deletes the device, so it must be uninstalled before it is destroyed.
rkGraphics* g_installedDevice = nullptr;

struct StockShaderEntry {
    const char* name = nullptr;
    int attributes = 0; // bound in the default order: position, colour, first and second coordinates
};

// Indexed by rkStockShader, so the entries must keep the order of that enum.
constexpr StockShaderEntry kStockShaders[kStockShaderCount] = {
    {"draw_prim", 2},   {"sprite_normal", 3}, {"sprite_gray", 3},   {"sprite_mask", 4},
    {"sprite_blur", 3}, {"label_normal", 3},  {"label_outline", 3},
};

uint32_t PackColor(float red, float green, float blue, float alpha)
{
    // Truncates rather than rounds, so 0.5 gives 127. Inputs must lie in 0-1, as the mask wraps
    // instead of clamping: 1.1 gives 280, which is stored as 24. Red ends up in the lowest byte
    // and alpha in the highest.
    auto byte = [](float value) { return static_cast<uint32_t>(static_cast<int>(value * 255)) & 0xFF; };
    return byte(red) | (byte(green) << 8) | (byte(blue) << 16) | (byte(alpha) << 24);
}

} // namespace

rkGraphics::rkGraphics() = default;

rkGraphics::~rkGraphics()
{
    // Inside a destructor this runs the Release of this class, not an override. A second call is
    // harmless because the table is empty by then.
    Release();
}

rkGraphics& rkGraphics::GetInstance()
{
    return g_installedDevice ? *g_installedDevice : rkGL2Graphics::GetInstance();
}

void rkGraphics::SetInstance(rkGraphics* device)
{
    g_installedDevice = device;
}

void rkGraphics::Init(int designWidth, int designHeight, int orientation, int deviceWidth, int deviceHeight,
                      bool retina, bool tablet)
{
    m_viewOffsetX = 0;
    m_viewOffsetY = 0;
    m_viewScaleX = 1;
    m_viewScaleY = 1;
    m_clipX = 0;
    m_clipY = 0;
    m_clipWidth = -1;
    m_clipHeight = -1;
    if (deviceWidth == 1 && deviceHeight == 1) {
        deviceWidth = designWidth;
        deviceHeight = designHeight;
    }
    m_deviceWidth = deviceWidth;
    m_deviceHeight = deviceHeight;
    m_retina = retina;
    m_tablet = tablet;
    // The device size is passed unswapped. With design 960 x 640, device 1920 x 1280 and
    // orientation 2, the design becomes 640 x 960 and the scales are 1280 / 640 = 2 and 1920 / 960
    // = 2.
    if (orientation < 2) {
        m_designWidth = designWidth;
        m_designHeight = designHeight;
        m_scaleX = static_cast<float>(deviceWidth) / m_designWidth;
        m_scaleY = static_cast<float>(deviceHeight) / m_designHeight;
    } else {
        m_designWidth = designHeight;
        m_designHeight = designWidth;
        m_scaleX = static_cast<float>(deviceHeight) / m_designWidth;
        m_scaleY = static_cast<float>(deviceWidth) / m_designHeight;
    }
    m_orientation = orientation;
    m_camera.Init(true, static_cast<float>(m_designWidth), static_cast<float>(m_designHeight));
}

void rkGraphics::Release()
{
    for (auto& [name, shader] : m_shaderTable) {
        // The current shader must not outlive its deletion, or SetShader would compare against a
        // dangling pointer.
        if (m_shader == shader)
            m_shader = nullptr;
        delete shader;
    }
    m_shaderTable.clear();
    // The stock references pointed into the table; nothing may draw with them once deleted.
    m_stockShaders.fill(nullptr);
}

void rkGraphics::BeginFrame()
{
    m_textures.fill(nullptr);
    m_shader = nullptr;
    m_frameDrawCalls = 0;
    m_frameTextureChanges = 0;
}

void rkGraphics::EndFrame()
{
    Flush();
}

void rkGraphics::SetViewTransform(float x, float y, float sx, float sy)
{
    // The offset is cut to whole units towards zero: 10.7 becomes 10 and -10.7 becomes -10. The
    // scale keeps its fraction.
    m_viewOffsetX = static_cast<int>(x);
    m_viewOffsetY = static_cast<int>(y);
    m_viewScaleX = sx;
    m_viewScaleY = sy;
    Flush();
}

void rkGraphics::SetClipRect(float x, float y, float w, float h)
{
    m_clipX = x;
    m_clipY = y;
    m_clipWidth = w;
    m_clipHeight = h;
}

void rkGraphics::SetLineWidth(float)
{
}

void rkGraphics::LoadStockShaders()
{
    for (int index = 0; index < kStockShaderCount; ++index) {
        // Once for the device's life (until Release): every resize initialises the device again,
        // and linking the programs anew each time only made the first frame and resizes wait.
        if (m_stockShaders[index])
            continue;
        const StockShaderEntry& entry = kStockShaders[index];
        rkShader* shader = GetShader(entry.name);
        if (shader) {
            // Attribute locations take effect only at the next link, so they are bound first;
            // uniform locations exist only after a successful link, so they are fetched last.
            shader->BindAttribLocation(nullptr, entry.attributes);
            if (shader->Link()) {
                shader->GetUniforms();
            } else {
                // A program that does not link is never used as if it were valid.
                m_shaderTable.erase(entry.name);
                delete shader;
                shader = nullptr;
            }
        }
        // A failed shader leaves its slot null, so the next LoadStockShaders tries it again.
        m_stockShaders[index] = shader;
    }
}

void rkGraphics::GetClipRect(float* x, float* y, float* w, float* h) const
{
    *x = m_clipX;
    *y = m_clipY;
    *w = m_clipWidth;
    *h = m_clipHeight;
}

void rkGraphics::SetBlendMode(int mode)
{
    if (mode == m_blendMode)
        return;
    // The open run must be recorded before the mode changes, or its vertices would be drawn with
    // the new one. SetShader and SetTexture follow the same order.
    CommitBatch();
    m_blendMode = mode;
}

void rkGraphics::SetShader(rkShader* shader)
{
    if (shader == m_shader)
        return;
    CommitBatch();
    m_shader = shader;
}

void rkGraphics::UseStockShader(int index)
{
    RK_ASSERT(index >= 0 && index < kStockShaderCount);
    // The slot is null when the shader failed to load or LoadStockShaders has not run, and then no
    // shader is current.
    SetShader(m_stockShaders[index]);
}

void rkGraphics::SetTexture(rkTexture* texture)
{
    if (texture == m_textures[0])
        return;
    CommitBatch();
    m_textures[0] = texture;
    ++m_frameTextureChanges;
    // Textures in the higher units belong to the previous drawing. They are dropped when unit 0
    // changes, after the queue is drawn; setting the same texture again returns earlier and leaves
    // them in place.
    if (std::any_of(m_textures.begin() + 1, m_textures.end(), [](rkTexture* unit) { return unit != nullptr; })) {
        Flush();
        std::fill(m_textures.begin() + 1, m_textures.end(), nullptr);
    }
}

void rkGraphics::CommitBatch()
{
    if (m_openRun == 0)
        return;
    // The run starts where the committed vertices end: after runs of 6 and 12 vertices, the next
    // one of 6 is stored with first 18 and count 6.
    m_commands[m_commandCount++] = {m_committedVertices, m_openRun, m_textures, m_shader, m_blendMode};
    m_committedVertices += m_openRun;
    m_openRun = 0;
    // Flushing as soon as the array is full guarantees a free slot for the next run. The open run
    // is already zero here, so the CommitBatch reached again through CommitForFlush returns at
    // once instead of recursing.
    if (m_commandCount == kMaxCommands)
        Flush();
}

void rkGraphics::ReserveTriangles(int count)
{
    // Relies on Flush emptying the batch. 2730 quads fill 16380 of the 16384 vertices, so one more
    // quad, needing 6, flushes first.
    if (m_primitiveMode != kPrimitiveTriangles || m_vertexCount + count > kMaxVertices) {
        Flush();
        m_primitiveMode = kPrimitiveTriangles;
    }
}

void rkGraphics::AddTriangle(const rkBatchVertex& a, const rkBatchVertex& b, const rkBatchVertex& c)
{
    ReserveTriangles(3);
    rkBatchVertex* out = &m_vertices[m_vertexCount];
    out[0] = a;
    out[1] = b;
    out[2] = c;
    // Both counters advance together, keeping m_vertexCount equal to m_committedVertices plus
    // m_openRun.
    m_vertexCount += 3;
    m_openRun += 3;
}

void rkGraphics::AddQuad(const rkBatchVertex& a, const rkBatchVertex& b, const rkBatchVertex& c, const rkBatchVertex& d)
{
    ReserveTriangles(6);
    rkBatchVertex* out = &m_vertices[m_vertexCount];
    // The two triangles share the edge from a to c, so the corners must be given in order around
    // the quad.
    out[0] = b;
    out[1] = a;
    out[2] = c;
    out[3] = a;
    out[4] = d;
    out[5] = c;
    m_vertexCount += 6;
    m_openRun += 6;
}

void rkGraphics::FillRect(uint32_t color, int blendMode, float x, float y, float w, float h)
{
    // Primitives bypass the batch, so whatever was queued earlier has to be drawn first to stay
    // underneath. The blend mode set here remains current afterwards.
    Flush();
    SetBlendMode(blendMode);
    const rkPrimitiveVertex vertices[6] = {{x, y, color},         {x + w, y, color}, {x, y + h, color},
                                           {x + w, y + h, color}, {x, y + h, color}, {x + w, y, color}};
    DrawPrimitives(vertices, 6, kPrimitiveTriangles);
}

void rkGraphics::DrawRect(uint32_t color, float x, float y, float w, float h)
{
    Flush();
    // Four separate lines: top, bottom, left, right. The top one reaches 0.1 past both corners and
    // the sides run 0.1 below the bottom edge. The blend mode is left as it was.
    const rkPrimitiveVertex vertices[8] = {
        {x - 0.1f, y, color}, {x + w + 0.1f, y, color}, {x, y + h, color}, {x + w, y + h, color},
        {x, y, color},        {x, y + h + 0.1f, color}, {x + w, y, color}, {x + w, y + h + 0.1f, color},
    };
    DrawPrimitives(vertices, 8, kPrimitiveLines);
}

void rkGraphics::FillScreen(float alpha)
{
    FillRect(PackColor(m_fadeRed, m_fadeGreen, m_fadeBlue, alpha), kBlendAlpha, 0, 0, static_cast<float>(m_designWidth),
             static_cast<float>(m_designHeight));
}

rkShader* rkGraphics::GetShader(const std::string& name)
{
    auto found = m_shaderTable.find(name);
    if (found != m_shaderTable.end())
        return found->second;
    Flush();
    rkShader* shader = CreateShader(name);
    // Failures are not remembered, so asking again for the same name tries to create the shader
    // again.
    if (shader)
        m_shaderTable[name] = shader;
    return shader;
}

rkTexture* rkGraphics::LoadTexture(const std::string& name)
{
    auto found = m_textureTable.find(name);
    if (found != m_textureTable.end()) {
        // The table itself holds no reference, so each caller needs its own. A cached texture is
        // only returned, not made current.
        found->second->Retain();
        return found->second;
    }
    Flush();
    auto data = rkRefPtr<rkTextureData>::Adopt(new rkTextureData(m_caps));
    if (!data->Load(name))
        return nullptr;
    rkTexture* texture = CreateTexture();
    if (!texture->InitWithTextureData(data.Get())) {
        LogError("texture \"%s\": the device cannot take its pixel format %d", name.c_str(), data->GetPixelFormat());
        texture->Release();
        return nullptr;
    }
    texture->SetName(name);
    // Tells ReleaseTexture to remove the table entry, which would otherwise point at a freed
    // texture.
    texture->SetCachedByName(true);
    m_textureTable[name] = texture;
    texture->Bind(0);
    // A newly loaded texture replaces the current one in unit 0, so a caller in the middle of
    // drawing must set its own texture again.
    SetTexture(texture);
    return texture;
}

bool rkGraphics::IsQueued(const rkTexture* texture) const
{
    auto uses = [texture](const std::array<rkTexture*, kTextureUnits>& units) {
        return std::find(units.begin(), units.end(), texture) != units.end();
    };
    // The current textures matter only if vertices already wait in the open run; committed runs
    // carry their own copies.
    if (m_openRun > 0 && uses(m_textures))
        return true;
    for (int i = 0; i < m_commandCount; ++i)
        if (uses(m_commands[i].textures))
            return true;
    return false;
}

void rkGraphics::ReleaseTexture(rkTexture* texture)
{
    if (!texture)
        return;
    // Checked before the reference is given back, because the texture may no longer be read after
    // the last Release. With other references left, only the count drops.
    if (texture->GetRefCount() == 1) {
        // Queued runs refer to the texture without a reference: draw them while it still exists.
        if (IsQueued(texture))
            Flush();
        // Without this, a later texture allocated at the same address would look current to
        // SetTexture and the change would be skipped.
        std::replace(m_textures.begin(), m_textures.end(), texture, static_cast<rkTexture*>(nullptr));
        if (texture->IsCachedByName()) {
            auto found = m_textureTable.find(texture->GetName());
            if (found != m_textureTable.end() && found->second == texture)
                m_textureTable.erase(found);
        }
    }
    texture->Release();
}

rkTexture* rkGraphics::CreateTextureFromData(const void* pixels, size_t byteCount, int format, int width, int height,
                                             float scale)
{
    // Not entered in the name table, so every call makes a separate texture, owned by the caller.
    rkTexture* texture = CreateTexture();
    if (!texture->InitWithData(pixels, byteCount, format, width, height, scale)) {
        texture->Release();
        return nullptr;
    }
    texture->Bind(0);
    // Through SetTexture, so that a run still open keeps the texture it was drawn with.
    SetTexture(texture);
    return texture;
}

rkTexture* rkGraphics::CreateTextureFromText(const char* fontName, float fontSize, const char* text, int* width,
                                             int* height)
{
    rkTexture* texture = CreateTexture();
    if (!texture->InitWithText(text, fontName, fontSize, 0, 0, fontSize)) {
        // The caller still gets a usable size on failure: width 0 and the font size cut to an
        // integer as height, so 24.5 gives 24.
        texture->Release();
        *width = 0;
        *height = static_cast<int>(fontSize);
        return nullptr;
    }
    *width = texture->GetContentWidth();
    *height = texture->GetContentHeight();
    texture->Bind(0);
    SetTexture(texture);
    return texture;
}

rkRenderTexture* rkGraphics::CreateRenderTexture(int width, int height)
{
    rkRenderTexture* target = CreateRenderTexture();
    // A failed target is deleted directly, as render textures are not reference counted here; a
    // successful one belongs to the caller.
    if (!target->Init(width, height, kPixelFormatRGBA8888)) {
        delete target;
        return nullptr;
    }
    return target;
}

bool rkGraphics::CommitForFlush()
{
    if (m_vertexCount == 0)
        return false;
    // Committing the last free command flushes by itself and leaves nothing to draw here.
    CommitBatch();
    // With 999 commands stored and a run open, CommitBatch stores the 1000th and flushes. That
    // nested flush draws and clears everything, so the outer one finds no vertices and must not
    // draw again.
    return m_vertexCount > 0;
}

void rkGraphics::ClearBatch()
{
    // Commands index into the vertex array, so all four counters are reset together, and only once
    // the runs have been drawn. Texture, shader and blend mode stay current for the next run.
    m_commandCount = 0;
    m_committedVertices = 0;
    m_openRun = 0;
    m_vertexCount = 0;
}

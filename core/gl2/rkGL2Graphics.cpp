/*
 * Draws sprite batches and primitives through OpenGL ES 2, either at once or by way of a recorded
 * frame. While recording, Flush, DrawPrimitives, SetClipRect and SetLineWidth append to m_frame,
 * and EndFrame either drops that record because it equals m_shown or carries it out. Work that
 * needs GL in mid-frame, such as a texture change or a render target, first carries out what is
 * recorded so far; m_carriedOut marks how far that got. m_mustDraw makes the next recorded frame
 * draw even if it matches.
 */
#include "core/gl2/rkGL2Graphics.h"

#include "core/graphics/ContentScale.h"
#include "core/gl2/rkGL2RenderTexture.h"
#include "core/gl2/rkGL2Shader.h"
#include "core/gl2/rkGL2Texture.h"
#include "core/graphics/rkPixelFormat.h"
#include "utility/Log.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <utility>

namespace {

bool HasExtension(const char* extensions, const char* name)
{
    // A null list counts as having no extensions. The match is on any part of the list, so a name
    // without its vendor prefix is found too.
    return extensions && std::strstr(extensions, name) != nullptr;
}

const void* Offset(size_t bytes)
{
    // With a buffer bound, glVertexAttribPointer takes a byte offset in the form of a pointer.
    return reinterpret_cast<const void*>(bytes);
}

} // namespace

rkGL2Graphics& rkGL2Graphics::GetInstance()
{
    static rkGL2Graphics device;
    return device;
}

rkGL2Graphics::~rkGL2Graphics()
{
    if (m_whiteTexture)
        m_whiteTexture->Release();
}

void rkGL2Graphics::Init(int designWidth, int designHeight, int orientation, int deviceWidth, int deviceHeight,
                         bool retina, bool tablet)
{
    rkGraphics::Init(designWidth, designHeight, orientation, deviceWidth, deviceHeight, retina, tablet);
    glViewport(0, 0, m_deviceWidth, m_deviceHeight);
    glScissor(0, 0, m_deviceWidth, m_deviceHeight);
    glClearColor(0, 0, 0, 0);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);

    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    m_caps.bgra8888 = HasExtension(extensions, "GL_IMG_texture_format_BGRA888");
    m_caps.pvrtc = HasExtension(extensions, "GL_IMG_texture_compression_pvrtc");
    m_caps.vertexArrayObject = HasExtension(extensions, "vertex_array_object");

    LoadStockShaders();
    SetShader(m_stockShaders[kShaderSpriteNormal]);
    SetCamera(m_camera);
    ApplyShader(m_stockShaders[kShaderDrawPrim]);

    for (uint32_t* buffer : {&m_primitiveBuffer, &m_twoTexBuffer, &m_batchBuffer}) {
        // Init may run more than once; a buffer name that exists is kept.
        if (*buffer == 0)
            glGenBuffers(1, buffer);
        // glGenBuffers only reserves a name; the first bind creates the buffer object.
        glBindBuffer(GL_ARRAY_BUFFER, *buffer);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    if (!m_whiteTexture) {
        // DrawRuns binds this single white pixel for runs without a texture, which would otherwise
        // sample whatever was bound last.
        const uint32_t white = 0xFFFFFFFF;
        m_whiteTexture = CreateTexture();
        if (!m_whiteTexture->InitWithData(&white, sizeof(white), kPixelFormatRGBA8888, 1, 1, 1))
            LogError("the white texture could not be made: untextured shapes draw nothing");
    }
    // A new size or context: the picture shown is gone.
    m_mustDraw = true;
}

void rkGL2Graphics::Release()
{
    // Recorded runs hold textures and shaders by address, so they are drawn before the base class
    // releases its resources.
    if (m_recording)
        CarryOutRecorded();
    m_mustDraw = true;
    rkGraphics::Release();
}

int rkGL2Graphics::GetBitsPerPixel(int format)
{
    return GetPixelFormatBits(format);
}

void rkGL2Graphics::BeginFrame()
{
    rkGraphics::BeginFrame();
    // Frames begun inside a render target are not recorded and leave m_frame alone. A second
    // BeginFrame while recording only adds another clear.
    if (m_skipsStillFrames && !m_inRenderTarget && !m_recording) {
        m_frame.Clear();
        m_carriedOut = 0;
        m_recording = true;
    }
    if (m_recording)
        m_frame.AddClear();
    else
        glClear(GL_COLOR_BUFFER_BIT);
}

void rkGL2Graphics::EndFrame()
{
    // Called while m_recording is still set, so that anything the base class flushes here joins
    // the record.
    rkGraphics::EndFrame();
    if (!m_recording) {
        m_frameDrawn = true;
        return;
    }
    m_recording = false;
    // A frame begun already (a texture changed or a render target was drawn in it) is finished.
    if (!m_mustDraw && m_carriedOut == 0 && m_frame == m_shown) {
        // m_shown stays as it is, since it still describes the picture on screen.
        m_frameDrawn = false;
        return;
    }
    CarryOutRecorded();
    // The frame just drawn becomes the one to compare with, and the old record's storage is reused
    // by the next BeginFrame. Until that resets m_carriedOut, the count does not belong to
    // m_frame, which is why callers test m_recording before CarryOutRecorded.
    std::swap(m_frame, m_shown);
    m_mustDraw = false;
    m_frameDrawn = true;
}

void rkGL2Graphics::SetSkipsStillFrames(bool skips)
{
    // In mid-frame the recorded part is drawn now and the rest goes straight to GL. EndFrame then
    // returns early without clearing m_mustDraw, so the next recorded frame is drawn in full.
    if (m_recording)
        CarryOutRecorded();
    m_recording = false;
    m_skipsStillFrames = skips;
    m_mustDraw = true;
    m_frameDrawn = true;
}

void rkGL2Graphics::OnTextureChanging()
{
    // Whatever drew with the texture as it was is drawn before it changes.
    if (m_recording)
        CarryOutRecorded();
    // Records compare textures by address and cannot show that the contents changed.
    m_mustDraw = true;
}

void rkGL2Graphics::BeginRenderTarget()
{
    // The frame's recording pauses: the target's own frame is drawn into it at once.
    m_recordingBeforeTarget = m_recording;
    if (m_recording) {
        // Flush runs while m_recording is still set: queued quads join the frame's record and are
        // carried out with it, instead of staying queued for the target.
        Flush();
        CarryOutRecorded();
        m_recording = false;
    }
    m_inRenderTarget = true;
    m_mustDraw = true;
}

void rkGL2Graphics::EndRenderTarget()
{
    m_inRenderTarget = false;
    // Recording resumes in the same m_frame, behind the steps already carried out. If there were
    // any, m_carriedOut is above 0 and EndFrame draws the rest without comparing.
    m_recording = m_recordingBeforeTarget;
    m_recordingBeforeTarget = false;
}

void rkGL2Graphics::CarryOutRecorded()
{
    // While this is set TakeOverGL returns at once, so a call reaching it from a replayed draw
    // cannot start a second pass over the entries.
    m_carryingOut = true;
    // The count lives on between calls, so no step is drawn twice: if a texture change carried out
    // 3 of 3 steps and 2 more follow, the next call starts at index 3.
    for (; m_carriedOut < m_frame.GetSize(); ++m_carriedOut)
        CarryOut(m_frame.GetEntry(m_carriedOut));
    m_carryingOut = false;
}

void rkGL2Graphics::CarryOut(const rkGL2FrameRecord::Entry& entry)
{
    switch (entry.step) {
    case rkGL2FrameRecord::Step::Clear:
        glClear(GL_COLOR_BUFFER_BIT);
        break;
    case rkGL2FrameRecord::Step::Scissor:
        glScissor(entry.box[0], entry.box[1], entry.box[2], entry.box[3]);
        break;
    case rkGL2FrameRecord::Step::LineWidth:
        glLineWidth(entry.lineWidth);
        break;
    case rkGL2FrameRecord::Step::Batch:
        DrawRuns(m_frame.GetBatchVertices(entry), entry.vertexCount, m_frame.GetRuns(entry), entry.runCount,
                 entry.mode, m_frame.GetMatrices(entry));
        break;
    case rkGL2FrameRecord::Step::Primitives:
        DrawPrimitiveRun(m_frame.GetPrimitiveVertices(entry), entry.vertexCount, entry.mode, entry.blendMode,
                         m_frame.GetMatrices(entry));
        break;
    }
}

rkGL2FrameRecord::Matrices rkGL2Graphics::CurrentMatrices() const
{
    // The order must follow the members of Matrices.
    return {m_projection, m_modelView, m_modelViewProjection};
}

void rkGL2Graphics::SetCamera(const rkCamera& camera)
{
    // Quads already queued are flushed with the old matrices, so this has to come before the three
    // are overwritten.
    Flush();
    camera.GetProjectionMatrix(&m_projection);
    camera.GetModelViewMatrix(&m_modelView);
    Mat4Multiply(&m_modelViewProjection, m_projection, m_modelView);
}

void rkGL2Graphics::SetViewTransform(float x, float y, float sx, float sy)
{
    rkGraphics::SetViewTransform(x, y, sx, sy);
    rkMat4 scaling;
    rkMat4 translation;
    Mat4Scaling(&scaling, sx, sy, 1);
    Mat4Translation(&translation, -x, -y, 0);
    rkMat4 model;
    // The translation acts first and the scaling second: with x = 100 and sx = 2, a point at 150
    // lands at (150 - 100) x 2 = 100. SetClipRect uses the same order.
    Mat4Multiply(&model, scaling, translation);
    m_camera.SetModelMatrix(model);
    SetCamera(m_camera);
}

void rkGL2Graphics::SetClipRect(float x, float y, float w, float h)
{
    rkGraphics::SetClipRect(x, y, w, h);
    // Queued quads belong to the previous clip box and must be drawn or recorded before the new
    // one.
    Flush();
    const float sx = m_viewScaleX;
    const float sy = m_viewScaleY;
    // The whole device is the box when the scaled width or height is negative; a size of zero
    // passes the test below and clips everything.
    std::array<int, 4> box = {0, 0, m_deviceWidth, m_deviceHeight};
    // For example, with design height 320, m_scaleY 2, view scale 1 and no offset, y = 20 and h =
    // 100 give a lower edge of 2 x (320 - 20 - 100) = 400 and a height of 200.
    if (sx * w >= 0 && sy * h >= 0) {
        // Design y runs downwards, GL y upwards.
        box = {static_cast<int>(m_scaleX * sx * (x - m_viewOffsetX)),
               static_cast<int>(m_scaleY * (m_designHeight - sy * (y - m_viewOffsetY) - sy * h)),
               static_cast<int>(m_scaleX * sx * w), static_cast<int>(m_scaleY * sy * h)};
    }
    if (m_recording)
        m_frame.AddScissor(box[0], box[1], box[2], box[3]);
    else
        glScissor(box[0], box[1], box[2], box[3]);
}

void rkGL2Graphics::SetLineWidth(float width)
{
    // Returning before Flush keeps a repeated whole width from splitting the batch.
    if (width == static_cast<float>(m_lineWidth))
        return;
    Flush();
    if (m_recording)
        m_frame.AddLineWidth(contentScale * width);
    else
        glLineWidth(contentScale * width);
    m_lineWidth = static_cast<int>(width);
}

rkTexture* rkGL2Graphics::CreateTexture()
{
    return new rkGL2Texture;
}

rkShader* rkGL2Graphics::CreateShader(const std::string& name)
{
    rkGL2Shader* shader = new rkGL2Shader;
    // A shader that fails to load is deleted here and the caller gets null, which UseShader
    // ignores.
    if (!shader->Load(name)) {
        delete shader;
        return nullptr;
    }
    return shader;
}

rkRenderTexture* rkGL2Graphics::CreateRenderTexture()
{
    return new rkGL2RenderTexture;
}

void rkGL2Graphics::SetVertexLayout(int count, int positionSize, int stride)
{
    // A vertex is laid out as position floats, four colour bytes, then pairs of texture
    // coordinates. With positionSize 3 the colour starts at byte 12 and the first pair at 16, each
    // further pair 8 bytes later.
    const size_t colourOffset = positionSize * sizeof(float);
    const size_t coordinatesOffset = colourOffset + 4;
    // Arrays beyond count are switched off, as one left on by an earlier layout would still be
    // read by the next draw.
    for (int attribute = 0; attribute < VERTEX_ATTRIB_MAX; ++attribute) {
        if (attribute < count)
            glEnableVertexAttribArray(attribute);
        else
            glDisableVertexAttribArray(attribute);
    }
    // The offsets refer to the buffer bound to GL_ARRAY_BUFFER at this moment, so callers bind
    // theirs first.
    glVertexAttribPointer(kAttribPosition, positionSize, GL_FLOAT, GL_FALSE, stride, Offset(0));
    // GL_TRUE maps colour bytes 0 to 255 onto 0 to 1.
    glVertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(colourOffset));
    for (int attribute = kAttribTexCoord0; attribute < count; ++attribute)
        glVertexAttribPointer(attribute, 2, GL_FLOAT, GL_FALSE, stride,
                              Offset(coordinatesOffset + (attribute - kAttribTexCoord0) * 2 * sizeof(float)));
}

uint32_t rkGL2Graphics::DrawMode(int mode) const
{
    return mode == kPrimitiveLines ? GL_LINES : GL_TRIANGLES;
}

void rkGL2Graphics::DrawPrimitives(const rkPrimitiveVertex* vertices, int count, int mode)
{
    // Queued quads were submitted first, so they are drawn first.
    Flush();
    // Counted on submission, so a frame that EndFrame skips has still counted its draws.
    ++m_frameDrawCalls;
    if (m_recording)
        m_frame.AddPrimitives(vertices, count, mode, m_blendMode, CurrentMatrices());
    else
        DrawPrimitiveRun(vertices, count, mode, m_blendMode, CurrentMatrices());
}

void rkGL2Graphics::DrawPrimitiveRun(const rkPrimitiveVertex* vertices, int count, int mode, int blendMode,
                                     const rkGL2FrameRecord::Matrices& matrices)
{
    // The given matrices must be in the device before UseShader calls SetMatrices; they are put
    // back when inForce goes out of scope.
    const MatricesInForce inForce(*this, matrices);
    UseBlendMode(blendMode);
    UseShader(m_stockShaders[kShaderDrawPrim]);
    glBindBuffer(GL_ARRAY_BUFFER, m_primitiveBuffer);
    glBufferData(GL_ARRAY_BUFFER, count * sizeof(rkPrimitiveVertex), vertices, GL_DYNAMIC_DRAW);
    SetVertexLayout(2, 2, sizeof(rkPrimitiveVertex));
    glDrawArrays(DrawMode(mode), 0, count);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void rkGL2Graphics::DrawMultiTexVertices(const rkTwoTexVertex* vertices, int count, int mode)
{
    Flush();
    // This draw is never recorded. During recording, the earlier steps are carried out first and
    // the frame is marked as one that must be drawn.
    TakeOverGL();
    glBindBuffer(GL_ARRAY_BUFFER, m_twoTexBuffer);
    glBufferData(GL_ARRAY_BUFFER, count * sizeof(rkTwoTexVertex), vertices, GL_DYNAMIC_DRAW);
    SetVertexLayout(4, 3, sizeof(rkTwoTexVertex));
    glDrawArrays(DrawMode(mode), 0, count);
    ++m_frameDrawCalls;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void rkGL2Graphics::Flush()
{
    if (!CommitForFlush())
        return;
    m_frameDrawCalls += m_commandCount;
    if (m_recording)
        m_frame.AddBatch(m_vertices.data(), m_vertexCount, m_commands.data(), m_commandCount, m_primitiveMode,
                         CurrentMatrices());
    else
        DrawRuns(m_vertices.data(), m_vertexCount, m_commands.data(), m_commandCount, m_primitiveMode,
                 CurrentMatrices());
    // The batch can be emptied at once, because AddBatch and glBufferData have both copied its
    // vertices.
    ClearBatch();
}

void rkGL2Graphics::DrawRuns(const rkBatchVertex* vertices, int vertexCount, const DrawCommand* runs, int runCount,
                             int mode, const rkGL2FrameRecord::Matrices& matrices)
{
    const MatricesInForce inForce(*this, matrices);
    glBindBuffer(GL_ARRAY_BUFFER, m_batchBuffer);
    glBufferData(GL_ARRAY_BUFFER, vertexCount * sizeof(rkBatchVertex), vertices, GL_DYNAMIC_DRAW);
    SetVertexLayout(3, 3, sizeof(rkBatchVertex));
    // GL state is set only where a run differs from the one before it.
    const DrawCommand* previous = nullptr;
    // The first run has no predecessor and sets blend mode, texture and shader, since earlier
    // draws may have left others in force.
    for (const DrawCommand* run = runs; run != runs + runCount; ++run) {
        if (!previous || run->blendMode != previous->blendMode)
            UseBlendMode(run->blendMode);
        if (!previous || run->textures[0] != previous->textures[0]) {
            rkTexture* texture = run->textures[0] ? run->textures[0] : m_whiteTexture;
            if (texture)
                texture->Bind(0);
        }
        // One shader can serve several runs without new matrices, because all runs of a batch
        // share one set.
        if (!previous || run->shader != previous->shader)
            UseShader(run->shader);
        // run->first counts from the start of this batch, which is also the start of the buffer
        // just filled.
        glDrawArrays(DrawMode(mode), run->first, run->count);
        previous = run;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void rkGL2Graphics::ApplyBlendMode(int mode)
{
    // For callers outside the recorded draws; DrawRuns and DrawPrimitiveRun go to UseBlendMode and
    // UseShader directly.
    TakeOverGL();
    UseBlendMode(mode);
}

void rkGL2Graphics::ApplyShader(rkShader* shader)
{
    TakeOverGL();
    UseShader(shader);
}

void rkGL2Graphics::UseBlendMode(int mode)
{
    // For a source of 0.8 with alpha 0.5 over 0.4, additive gives 0.4 + 0.4 = 0.8, alpha 0.4 + 0.2
    // = 0.6 and multiply 0.8 x 0.4 = 0.32.
    switch (mode) {
    case kBlendAdditive: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
    case kBlendAlpha: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
    case kBlendMultiply: glBlendFunc(GL_DST_COLOR, GL_ZERO); break;
    case kBlendMultiplyAdd: glBlendFunc(GL_DST_COLOR, GL_ONE); break;
    case kBlendPremultiplied: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    default: break; // the blend function in force stays
    }
}

void rkGL2Graphics::UseShader(rkShader* shader)
{
    if (!shader)
        return;
    // Use comes first because GL sets uniforms on the program in use.
    shader->Use();
    shader->SetMatrices();
}

void rkGL2Graphics::TakeOverGL()
{
    // The caller sets GL state for a draw of its own: what the frame recorded goes first, so that
    // it does not undo that state later.
    if (!m_recording || m_carryingOut)
        return;
    CarryOutRecorded();
    // The caller's own draw is not in the record, so a later match would not prove the pictures
    // equal.
    m_mustDraw = true;
}

// Lends the device other matrices for the lifetime of this object. m_saved copies the current ones
// before the body overwrites them; in mid-frame those may already belong to a later camera than
// the step being carried out.
rkGL2Graphics::MatricesInForce::MatricesInForce(rkGL2Graphics& device, const rkGL2FrameRecord::Matrices& matrices)
    : m_device(device), m_saved(device.CurrentMatrices())
{
    m_device.m_projection = matrices.projection;
    m_device.m_modelView = matrices.modelView;
    m_device.m_modelViewProjection = matrices.modelViewProjection;
}

rkGL2Graphics::MatricesInForce::~MatricesInForce()
{
    // The fields are written directly because SetCamera would call Flush in the middle of a draw.
    m_device.m_projection = m_saved.projection;
    m_device.m_modelView = m_saved.modelView;
    m_device.m_modelViewProjection = m_saved.modelViewProjection;
}

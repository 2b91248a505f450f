/*
 * Takes the place of the graphics device and turns drawing into a list of records. Queued batches
 * are copied out in Flush, one record per command, while immediate draws flush first, so the list
 * keeps the order of drawing. The constructor installs the object as the global device and the
 * destructor clears that pointer again.
 */
#include "tests/support/graphics/RecordingGraphics.h"

#include "core/graphics/rkPixelFormat.h"
#include "core/graphics/rkRenderTexture.h"
#include "core/graphics/rkShader.h"
#include "tests/support/graphics/FakeTexture.h"

RecordingGraphics::RecordingGraphics()
{
    rkGraphics::SetInstance(this);
    Init(480, 320, 0, 1, 1, false, false);
}

RecordingGraphics::~RecordingGraphics()
{
    rkGraphics::SetInstance(nullptr);
}

void RecordingGraphics::Init(int designWidth, int designHeight, int orientation, int deviceWidth, int deviceHeight,
                             bool retina, bool tablet)
{
    // The qualified call runs the base class's set-up instead of calling this override again.
    rkGraphics::Init(designWidth, designHeight, orientation, deviceWidth, deviceHeight, retina, tablet);
    LoadStockShaders();
    SetShader(m_stockShaders[kShaderSpriteNormal]);
}

int RecordingGraphics::GetBitsPerPixel(int format)
{
    return GetPixelFormatBits(format);
}

void RecordingGraphics::SetCamera(const rkCamera&)
{
    // What is queued was meant for the camera before the change, so it is recorded now; the new
    // camera itself is not kept.
    Flush();
}

rkTexture* RecordingGraphics::CreateTexture()
{
    return new FakeTexture;
}

rkShader* RecordingGraphics::CreateShader(const std::string& name)
{
    rkShader* shader = new rkShader;
    shader->Load(name);
    return shader;
}

rkRenderTexture* RecordingGraphics::CreateRenderTexture()
{
    return new rkRenderTexture;
}

void RecordingGraphics::DrawPrimitives(const rkPrimitiveVertex* vertices, int count, int mode)
{
    Flush();
    m_draws.push_back({Draw::Primitives, m_flushes, m_blendMode, nullptr, "", m_stockShaders[kShaderDrawPrim], mode,
                       {}, std::vector<rkPrimitiveVertex>(vertices, vertices + count)});
}

void RecordingGraphics::DrawMultiTexVertices(const rkTwoTexVertex*, int count, int mode)
{
    Flush();
    // The vertices are not copied: the record gets count default ones, so a test can check how
    // many were drawn but not where.
    m_draws.push_back({Draw::MultiTex, m_flushes, m_blendMode, nullptr, "", m_shader, mode, {},
                       std::vector<rkPrimitiveVertex>(count)});
}

void RecordingGraphics::Flush()
{
    // When there is nothing to commit, no record is made and the flush number stays as it is.
    if (!CommitForFlush())
        return;
    ++m_flushes;
    for (int i = 0; i < m_commandCount; ++i) {
        const DrawCommand& command = m_commands[i];
        rkTexture* texture = command.textures[0];
        // A command is a slice of the shared vertex list: first 6 and count 12 copy vertices 6 to
        // 17.
        m_draws.push_back({Draw::Batch, m_flushes, command.blendMode, texture, texture ? texture->GetName() : "",
                           command.shader, m_primitiveMode,
                           std::vector<rkBatchVertex>(m_vertices.begin() + command.first,
                                                      m_vertices.begin() + command.first + command.count),
                           {}});
    }
    ClearBatch();
}

std::vector<RecordingGraphics::Draw> RecordingGraphics::Runs() const
{
    std::vector<Draw> runs;
    for (const Draw& draw : m_draws)
        if (draw.kind == Draw::Batch)
            runs.push_back(draw);
    return runs;
}

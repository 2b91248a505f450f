/*
 * Stores a frame's device steps in call order, copying their vertices, runs and matrices into
 * common arrays that the entries refer to by index. Each Add method appends one entry, so steps
 * are read back in the order they were added. Two records compare equal when their entries and all
 * four arrays match.
 */
#include "core/gl2/rkGL2FrameRecord.h"

#include <algorithm>
#include <cstring>

namespace {

// Vertices and matrices are plain words without padding: equal bytes, equal values.
template <typename T> bool SameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    // An empty vector may return null from data(), which memcmp must not be given, so two empty
    // vectors count as equal without it.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool SameRun(const rkGraphics::DrawCommand& a, const rkGraphics::DrawCommand& b)
{
    // Textures and shaders compare by address, so changed texture contents go unnoticed here;
    // rkGL2Graphics sets m_mustDraw for that case.
    return a.first == b.first && a.count == b.count && a.textures == b.textures && a.shader == b.shader &&
           a.blendMode == b.blendMode;
}

} // namespace

void rkGL2FrameRecord::Clear()
{
    m_entries.clear();
    m_batchVertices.clear();
    m_runs.clear();
    m_primitiveVertices.clear();
    m_matrices.clear();
}

void rkGL2FrameRecord::AddClear()
{
    // A default Entry already has the step Clear.
    m_entries.push_back({});
}

void rkGL2FrameRecord::AddScissor(int x, int y, int width, int height)
{
    Entry entry;
    entry.step = Step::Scissor;
    entry.box = {x, y, width, height};
    m_entries.push_back(entry);
}

void rkGL2FrameRecord::AddLineWidth(float width)
{
    Entry entry;
    entry.step = Step::LineWidth;
    entry.lineWidth = width;
    m_entries.push_back(entry);
}

int rkGL2FrameRecord::AddMatrices(const Matrices& matrices)
{
    // Draws between two camera changes share their matrices.
    if (m_matrices.empty() || std::memcmp(&m_matrices.back(), &matrices, sizeof(Matrices)) != 0)
        m_matrices.push_back(matrices);
    // Only the last set is compared, so going back to an earlier camera stores its matrices again.
    return int(m_matrices.size()) - 1;
}

void rkGL2FrameRecord::AddBatch(const rkBatchVertex* vertices, int vertexCount, const rkGraphics::DrawCommand* runs,
                                int runCount, int mode, const Matrices& matrices)
{
    Entry entry;
    entry.step = Step::Batch;
    entry.mode = mode;
    // Offsets are taken before the inserts below: with 12 vertices stored, a batch of 6 gets
    // firstVertex 12 and the store grows to 18.
    entry.firstVertex = int(m_batchVertices.size());
    entry.vertexCount = vertexCount;
    entry.firstRun = int(m_runs.size());
    entry.runCount = runCount;
    entry.matrices = AddMatrices(matrices);
    m_batchVertices.insert(m_batchVertices.end(), vertices, vertices + vertexCount);
    m_runs.insert(m_runs.end(), runs, runs + runCount);
    m_entries.push_back(entry);
}

void rkGL2FrameRecord::AddPrimitives(const rkPrimitiveVertex* vertices, int count, int mode, int blendMode,
                                     const Matrices& matrices)
{
    Entry entry;
    entry.step = Step::Primitives;
    entry.mode = mode;
    entry.blendMode = blendMode;
    entry.firstVertex = int(m_primitiveVertices.size());
    entry.vertexCount = count;
    entry.matrices = AddMatrices(matrices);
    m_primitiveVertices.insert(m_primitiveVertices.end(), vertices, vertices + count);
    m_entries.push_back(entry);
}

bool rkGL2FrameRecord::operator==(const rkGL2FrameRecord& other) const
{
    // Entries hold offsets rather than addresses, so those of two separate records can be equal.
    // Runs of different number fail in std::equal, which is given both ends.
    return m_entries == other.m_entries && SameBytes(m_batchVertices, other.m_batchVertices) &&
           SameBytes(m_primitiveVertices, other.m_primitiveVertices) && SameBytes(m_matrices, other.m_matrices) &&
           std::equal(m_runs.begin(), m_runs.end(), other.m_runs.begin(), other.m_runs.end(), SameRun);
}

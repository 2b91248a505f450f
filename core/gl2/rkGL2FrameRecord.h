#pragma once

#include "core/graphics/rkGraphics.h"
#include "core/graphics/rkVertex.h"
#include "utility/MathUtil.h"

#include <array>
#include <cstdint>
#include <vector>

// What one frame asks of the GL device, kept in order with the vertices it draws, so that the
// frame can be carried out at its end, or not at all when it is the frame shown last over again.
// Textures and shaders are kept by address: the device draws the frame before any of them changes
// or goes, and a frame in which one did is drawn whatever it holds.
class rkGL2FrameRecord {
public:
    // The matrices a draw's shader takes.
    struct Matrices {
        rkMat4 projection{};
        rkMat4 modelView{};
        rkMat4 modelViewProjection{};
    };
    enum class Step : uint8_t { Clear, Scissor, LineWidth, Batch, Primitives };
    // One step; which fields count depends on the step.
    struct Entry {
        Step step = Step::Clear;
        // Batch and Primitives: the GL primitive mode of the device (kPrimitiveLines or triangles).
        int mode = 0;
        // Primitives: the blend mode in force.
        int blendMode = 0;
        // Batch and Primitives: the vertices in their store; Batch: its runs in the run store.
        int firstVertex = 0;
        int vertexCount = 0;
        int firstRun = 0;
        int runCount = 0;
        int matrices = -1;
        // Scissor: x, y, width, height in device pixels.
        std::array<int, 4> box{};
        // LineWidth: in device pixels.
        float lineWidth = 0;
        bool operator==(const Entry&) const = default;
    };

    // Empties the record; its room stays.
    void Clear();
    void AddClear();
    void AddScissor(int x, int y, int width, int height);
    void AddLineWidth(float width);
    // The batch's vertices and its runs, whose first vertices count from the batch's first.
    void AddBatch(const rkBatchVertex* vertices, int vertexCount, const rkGraphics::DrawCommand* runs, int runCount,
                  int mode, const Matrices& matrices);
    void AddPrimitives(const rkPrimitiveVertex* vertices, int count, int mode, int blendMode, const Matrices& matrices);

    size_t GetSize() const { return m_entries.size(); }
    const Entry& GetEntry(size_t index) const { return m_entries[index]; }
    const rkBatchVertex* GetBatchVertices(const Entry& entry) const { return &m_batchVertices[size_t(entry.firstVertex)]; }
    const rkGraphics::DrawCommand* GetRuns(const Entry& entry) const { return &m_runs[size_t(entry.firstRun)]; }
    const rkPrimitiveVertex* GetPrimitiveVertices(const Entry& entry) const
    {
        return &m_primitiveVertices[size_t(entry.firstVertex)];
    }
    const Matrices& GetMatrices(const Entry& entry) const { return m_matrices[size_t(entry.matrices)]; }

    // The same steps over the same vertices with the same textures, shaders and matrices.
    bool operator==(const rkGL2FrameRecord& other) const;

private:
    int AddMatrices(const Matrices& matrices);

    std::vector<Entry> m_entries;
    std::vector<rkBatchVertex> m_batchVertices;
    std::vector<rkGraphics::DrawCommand> m_runs;
    std::vector<rkPrimitiveVertex> m_primitiveVertices;
    std::vector<Matrices> m_matrices;
};

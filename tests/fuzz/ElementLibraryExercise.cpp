#include "tests/fuzz/ElementLibraryExercise.h"

#include "element/rkElement.h"
#include "element/rkLibrary.h"

namespace {

// Bounds the work of one input: a small file can describe a tree of millions of instances.
constexpr uint32_t kMaxInstances = 20000;

} // namespace

void ExerciseElementLibrary(const uint8_t* bytes, size_t size)
{
    rkLibrary library;
    if (!library.LoadFromMemory(bytes, size, "fuzz", nullptr))
        return;
    uint32_t budget = kMaxInstances;
    for (int i = 0; i < library.GetItemCount(); ++i) {
        const uint32_t instances = library.GetData().GetInstanceCount(static_cast<uint32_t>(i));
        if (instances > budget)
            continue;
        budget -= instances;
        rkElement element;
        element.Init(library.GetItem(i), &library);
        element.SetLoopMode(i % 3);
        element.Play();
        for (int frame = 0; frame < 40; ++frame)
            element.NextFrame();
        element.SetColor(0x80FF00FFu);
        element.Reset();
        element.Update(0.75f);
        element.Draw({1, 0, 0, 1, 0, 0}, 0);
        element.DrawLayers({1, 0, 0, 1, 0, 0}, 0, -1);
        // Replacing can multiply the tree: only small replacements in small trees.
        const uint32_t last = static_cast<uint32_t>(library.GetItemCount() - 1);
        if (instances <= 1000 && library.GetData().GetInstanceCount(last) <= 8) {
            element.ReplaceItem(library.GetItem(0), library.GetItem(static_cast<int>(last)), &library);
            element.NextFrame();
        }
    }
}

#include "utility/ResidentMemory.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

bool MakeResident(void* data, size_t bytes)
{
    // Advice applies to whole pages: those lying wholly inside the block.
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(page - 1);
    if (end <= begin)
        return false;
    void* pages = reinterpret_cast<void*>(begin);
    // Large pages are only a hint; the block is taken either way.
    madvise(pages, end - begin, MADV_HUGEPAGE);
    return madvise(pages, end - begin, MADV_POPULATE_WRITE) == 0;
}

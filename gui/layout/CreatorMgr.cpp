/*
 * Hashes names for CCreatorMgr's buckets: "ab" gives 97 * 131 + 98 = 12805.
 */
#include "gui/layout/CreatorMgr.h"

int32_t CreatorNameHash(const std::string& name)
{
    uint32_t hash = 0;
    for (char c : name)
        hash = hash * 131u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    return static_cast<int32_t>(hash & 0x7FFFFFFFu);
}

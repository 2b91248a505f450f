/*
 * Hashes names for rkNameHashMap; "ab" gives 97 * 131 + 98 = 12805.
 */
#include "utility/rkNameHashMap.h"

uint32_t rkNameHash(const char* name)
{
    RK_ASSERT(name != nullptr);
    uint32_t hash = 0;
    for (const char* c = name; *c; ++c)
        hash = hash * 131 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*c)));
    return hash & 0x7fffffff;
}

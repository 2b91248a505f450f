#pragma once

#include "framework/data/format/BattleDigestIndex.h"

#include <map>
#include <string>

// The digests of "ch_battle.bin" by battle-file name, and the check of a battle file against its
// digest before a new stage or conquest battle starts.
class CBattleDigests {
public:
    // Reads "ch_battle.bin" from the bundle. A missing or damaged index is reported, since no new
    // stage or conquest battle can start without it; the index then stays empty.
    void Load();
    void Clear() { m_index.clear(); }

    // True when the name is listed and the file of the bundle has the listed digest; a failure is
    // reported with the file's name.
    [[nodiscard]] bool Check(const char* battleFileName) const;

    const BattleDigest* Find(const std::string& battleFileName) const;
    size_t Count() const { return m_index.size(); }

private:
    std::map<std::string, BattleDigest> m_index;
};

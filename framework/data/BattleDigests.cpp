/*
 * Keeps a map from battle file name to the digest record listed for that file, and uses it to
 * decide whether a battle file may be used. Load fills the map from the index file and has to run
 * before Check, since with an empty map no name is found and every check fails. Check finds the
 * record, computes the MD5 of the file and compares the two.
 */
#include "framework/data/BattleDigests.h"

#include "framework/data/format/FileDigest.h"
#include "utility/Log.h"
#include "utility/MD5.h"
#include "utility/rkFileUtils.h"

#include <algorithm>
#include <vector>

void CBattleDigests::Load()
{
    // Cleared before anything can fail, so a failed reload leaves no records of an earlier load
    // behind.
    m_index.clear();
    size_t size = 0;
    const std::unique_ptr<unsigned char[]> data = rkFileUtils::GetInstance()->GetFileData(kBattleDigestFileName, &size);
    if (!data) {
        LogError("%s is missing from the bundle: no new stage or conquest battle can start", kBattleDigestFileName);
        return;
    }
    std::vector<BattleDigest> records;
    if (!DecodeBattleDigestIndex(data.get(), size, GameBattleDigestSuffix(), &records)) {
        LogError("%s is refused: no new stage or conquest battle can start", kBattleDigestFileName);
        return;
    }
    // A later record of the same battle file replaces the earlier one.
    for (const BattleDigest& record : records)
        m_index[BattleFileName(record.kind, record.id)] = record;
}

const BattleDigest* CBattleDigests::Find(const std::string& battleFileName) const
{
    const auto found = m_index.find(battleFileName);
    return found == m_index.end() ? nullptr : &found->second;
}

bool CBattleDigests::Check(const char* battleFileName) const
{
    const std::string name = battleFileName ? battleFileName : "";
    const BattleDigest* record = Find(name);
    if (!record) {
        LogError("battle file %s is not listed in %s", name.c_str(), kBattleDigestFileName);
        return false;
    }
    CMD5 md5;
    if (!ComputeFileDigest(name.c_str(), md5)) {
        LogError("battle file %s cannot be read", name.c_str());
        return false;
    }
    // The length of the record's digest sets how many bytes are compared, so GetDigest must supply
    // at least that many.
    if (!std::equal(record->digest.begin(), record->digest.end(), md5.GetDigest())) {
        LogError("battle file %s does not match its digest in %s", name.c_str(), kBattleDigestFileName);
        return false;
    }
    return true;
}

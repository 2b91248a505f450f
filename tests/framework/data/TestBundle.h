#pragma once

#include "framework/data/BattleDigests.h"
#include "framework/data/format/SettingsCipher.h"
#include "tests/support/TempDirectory.h"
#include "utility/MD5.h"

#include <algorithm>
#include <string>
#include <vector>

// A bundle and a documents folder of their own, installed as the game's file lookup while the
// object lives. Tables are sealed by the same code as the packing tool's.
class TestBundle {
public:
    TestBundle();
    ~TestBundle();
    TestBundle(const TestBundle&) = delete;
    TestBundle& operator=(const TestBundle&) = delete;

    // Seals the plaintext and stores it under the table's stored name; returns the stored bytes.
    std::vector<unsigned char> WriteTable(const std::string& logicalName, const std::string& plaintext,
                                          const SettingsCipher& cipher = GameSettingsCipher()) const;
    // Writes raw bytes under a name of the bundle and returns its full path.
    std::string WriteBytes(const std::string& name, const std::vector<unsigned char>& bytes) const;
    std::string WriteSave(const std::string& name, const std::vector<unsigned char>& bytes) const;

    const TempDirectory& Bundle() const { return m_bundle; }
    const std::string& Documents() const { return m_documentsPath; }

private:
    TempDirectory m_bundle;
    TempDirectory m_documents;
    std::string m_documentsPath;
};

// The digest record of a battle file with this content.
inline BattleDigest DigestOf(int32_t kind, int32_t id, const std::string& content)
{
    BattleDigest record;
    record.kind = kind;
    record.id = id;
    CMD5 md5;
    md5.Compute(content.data(), static_cast<uint32_t>(content.size()));
    std::copy_n(md5.GetDigest(), record.digest.size(), record.digest.begin());
    return record;
}

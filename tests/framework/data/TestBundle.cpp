/*
 * Installs a temporary bundle and documents folder as the process-wide file lookup, from
 * construction to destruction, so that code under test finds the files a test wrote. Sealed tables
 * and raw files share one writer into the bundle, while saves go to the path that the installed
 * lookup gives.
 */
#include "tests/framework/data/TestBundle.h"

#include "framework/data/format/SettingsEnvelope.h"
#include "framework/data/format/SettingsFile.h"
#include "platform/linux/files/rkFileUtilsLinux.h"

// m_documents is declared before m_documentsPath, so it is constructed by the time its path is
// read here.
TestBundle::TestBundle() : m_documentsPath(m_documents.Path() + "/hexmarch")
{
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{m_bundle.Path(), m_documentsPath}));
}

TestBundle::~TestBundle()
{
    rkFileUtils::SetInstance(nullptr);
}

std::vector<unsigned char> TestBundle::WriteTable(const std::string& logicalName, const std::string& plaintext,
                                                  const SettingsCipher& cipher) const
{
    std::vector<unsigned char> envelope = SealSettingsEnvelope(plaintext, cipher);
    WriteBytes(StoredSettingsName(logicalName), envelope);
    return envelope;
}

std::string TestBundle::WriteBytes(const std::string& name, const std::vector<unsigned char>& bytes) const
{
    return m_bundle.Write(name, std::string(bytes.begin(), bytes.end()));
}

std::string TestBundle::WriteSave(const std::string& name, const std::vector<unsigned char>& bytes) const
{
    const std::string path = rkFileUtils::GetInstance()->GetWritablePath(name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        // Empty bytes still leave an empty file, because opening with "wb" creates or truncates
        // it.
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

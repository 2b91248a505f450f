/*
 * Installs a process-wide file lookup over temporary folders on construction and removes it on
 * destruction, so a second object alive at the same time would replace the first one's lookup.
 */
#include "tests/framework/battle/GameFolders.h"

#include "platform/linux/files/rkFileUtilsLinux.h"

TestGameFolders::TestGameFolders() : TestGameFolders(std::string())
{
}

TestGameFolders::TestGameFolders(const std::string& bundle)
{
    rkFileUtils::SetInstance(
        std::make_unique<rkFileUtilsLinux>(GameFolders{bundle.empty() ? m_bundle.Path() : bundle, m_documents.Path()}));
    if (!bundle.empty())
        rkFileUtils::GetInstance()->AddSearchPath(m_bundle.Path());
}

TestGameFolders::~TestGameFolders()
{
    rkFileUtils::SetInstance(nullptr);
}

/*
 * Checks how rkFileUtilsLinux turns names into paths: relative names are looked up in the bundle,
 * absolute ones in the file system, and save names are placed in the documents folder. Lookups
 * answer with an empty string when there is no such file or the name is refused. The fixture gives
 * each test fresh temporary folders and an initialised instance; the last test builds its own with
 * relative folders.
 */
#include "platform/linux/files/rkFileUtilsLinux.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class LinuxFileUtilsTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_bundle.Write("config/def_map.xml", "<map/>");
        m_bundle.Write("font_resource.xml", "<fonts/>");
        // The "hexmarch" subfolder is deliberately not created here, so that a test can watch it
        // appear.
        m_files = std::make_unique<rkFileUtilsLinux>(
            GameFolders{m_bundle.Path(), m_documents.Path() + "/hexmarch"});
        m_files->Init();
    }

    TempDirectory m_bundle;
    TempDirectory m_documents;
    std::unique_ptr<rkFileUtilsLinux> m_files;
};

TEST_F(LinuxFileUtilsTest, RelativeNamesAreBundleResources)
{
    EXPECT_EQ(m_files->GetFullPath("config/def_map.xml"), m_bundle.File("config/def_map.xml"));
    EXPECT_EQ(m_files->GetFullPath("font_resource.xml"), m_bundle.File("font_resource.xml"));
    EXPECT_EQ(m_files->GetFullPath("config/missing.xml"), "");
    EXPECT_EQ(m_files->GetFullPath("config"), "") << "folders are not resources";
    EXPECT_FALSE(m_files->IsFileExist(""));
}

TEST_F(LinuxFileUtilsTest, AbsoluteNamesAreAskedOfTheFileSystem)
{
    const std::string save = m_files->GetWritablePath("campaign.sav");
    // GetWritablePath names a file without creating it, so the lookup stays empty until the save
    // is written.
    EXPECT_EQ(m_files->GetFullPath(save), "");
    m_documents.Write("hexmarch/campaign.sav", "x");
    EXPECT_EQ(m_files->GetFullPath(save), save);
}

TEST_F(LinuxFileUtilsTest, TheDocumentsFolderIsMadeOnFirstUse)
{
    // Init has already run, so this shows that it does not create the folder; the GetWritablePath
    // call below does.
    EXPECT_FALSE(std::filesystem::exists(m_documents.File("hexmarch")));
    EXPECT_EQ(m_files->GetWritablePath("settings.cfg"), m_documents.File("hexmarch/settings.cfg"));
    EXPECT_TRUE(std::filesystem::is_directory(m_documents.File("hexmarch")));
}

TEST_F(LinuxFileUtilsTest, NamesThatLeaveTheirFolderAreRefused)
{
    // The file really exists, so the empty answers below cannot be put down to a missing file.
    m_documents.Write("outside.txt", "secret");
    LogCapture log;
    EXPECT_EQ(m_files->GetWritablePath("../outside.txt"), "");
    EXPECT_EQ(m_files->GetWritablePath("/tmp/x.sav"), "");
    EXPECT_TRUE(log.Reported("refused save name"));
    // Climbs out of the bundle and into the documents folder beside it: with folders /tmp/a and
    // /tmp/b the name is "../b/outside.txt".
    const std::string escape = "../" + std::filesystem::path(m_documents.Path()).filename().string() + "/outside.txt";
    EXPECT_EQ(m_files->GetFullPath(escape), "");
    EXPECT_FALSE(m_files->IsFileExist(escape));
}

// The working folder, changed while it lives.
class CWorkingFolder {
public:
    // The old folder is saved in the initialiser list, before the body changes it. The working
    // folder belongs to the whole process, so it must be put back for later tests.
    explicit CWorkingFolder(const std::string& folder) : m_saved(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~CWorkingFolder() { std::filesystem::current_path(m_saved); }
    CWorkingFolder(const CWorkingFolder&) = delete;
    CWorkingFolder& operator=(const CWorkingFolder&) = delete;

private:
    std::filesystem::path m_saved;
};

TEST(LinuxFileUtils, FoldersGivenRelativeToTheWorkingFolderStillReadTheirFiles)
{
    TempDirectory root;
    root.Write("build/bundle/uishape.shp", "masks");
    root.Write("saves/campaign.sav", "battle");
    // Declared after root, so it is destroyed first and the process has left the temporary folder
    // before that is removed.
    CWorkingFolder working(root.Path());
    rkFileUtilsLinux files(GameFolders{"build/bundle", "./saves"});
    files.Init();
    // A full path that a lookup hands back is read as the file it names.
    size_t size = 0;
    // The result of one lookup is fed into another. Were it still relative, it would be taken as a
    // bundle name and sought at build/bundle/build/bundle/uishape.shp.
    const std::unique_ptr<unsigned char[]> masks = files.GetFileData(files.GetFullPath("uishape.shp"), &size);
    ASSERT_NE(masks, nullptr) << files.GetFullPath("uishape.shp");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(masks.get()), size), "masks");
    const std::unique_ptr<unsigned char[]> save = files.GetFileData(files.GetWritablePath("campaign.sav"), &size);
    ASSERT_NE(save, nullptr) << files.GetWritablePath("campaign.sav");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(save.get()), size), "battle");
}

} // namespace

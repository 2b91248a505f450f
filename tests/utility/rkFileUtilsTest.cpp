/*
 * Checks how rkFileUtils turns a resource name into a path by trying its search paths in order,
 * and how it reads a file's bytes. A fake installed as the shared instance records the paths it is
 * asked about, so the tests compare the lookups themselves and not only the result. The fixture
 * installs the fake before each of its tests and removes it afterwards.
 */
#include "utility/rkFileUtils.h"

#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A bundle of known files that records what it was asked.
class FakeFileUtils : public rkFileUtils {
public:
    std::set<std::string> files;
    std::vector<std::string> asked;

    std::string GetWritablePath(const std::string& name) override { return "/documents/" + name; }
    bool IsFileExist(const std::string& path) override
    {
        asked.push_back(path);
        return files.count(path) > 0;
    }
};

class FileUtilsTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto fake = std::make_unique<FakeFileUtils>();
        // Taken before the move below, which leaves fake null; the raw pointer is used until
        // TearDown replaces the instance.
        m_fake = fake.get();
        rkFileUtils::SetInstance(std::move(fake));
    }
    void TearDown() override { rkFileUtils::SetInstance(nullptr); }

    FakeFileUtils* m_fake = nullptr;
};

TEST_F(FileUtilsTest, InitLeavesTheEmptyRootAsTheOnlySearchPath)
{
    EXPECT_EQ(m_fake->GetSearchPaths(), std::vector<std::string>{""});
}

TEST_F(FileUtilsTest, AddedSearchPathsComeFirstWithATrailingSlash)
{
    m_fake->AddSearchPath("patch");
    m_fake->AddSearchPath("hd/");
    EXPECT_EQ(m_fake->GetSearchPaths(), (std::vector<std::string>{"hd/", "patch/", ""}));
    m_fake->files = {"patch/config/def_map.xml", "config/def_map.xml"};
    EXPECT_EQ(GetResourceFullPath("config/def_map.xml"), "patch/config/def_map.xml");
    // The path added last is tried first: hd/ misses, patch/ hits, and the empty root is not asked
    // although it has the file too.
    EXPECT_EQ(m_fake->asked, (std::vector<std::string>{"hd/config/def_map.xml", "patch/config/def_map.xml"}));
}

TEST_F(FileUtilsTest, GetFullPathIsEmptyWhenNoSearchPathHasTheFile)
{
    EXPECT_EQ(m_fake->GetFullPath("font_resource.xml"), "");
    EXPECT_EQ(m_fake->asked, std::vector<std::string>{"font_resource.xml"});
}

TEST_F(FileUtilsTest, GetFullPath2xInsertsBeforeTheLastDot)
{
    struct Case {
        const char* name = nullptr;
        const char* looked_up = nullptr; // nullptr: no lookup at all
    };
    // The last dot counts even when it belongs to a folder, as in the second case.
    const Case cases[] = {
        {"icon_res_ind.png", "icon_res_ind@2x.png"},
        {"ui.v2/icon", "ui@2x.v2/icon"},
        {"icon", nullptr},
    };
    for (const Case& c : cases) {
        m_fake->asked.clear();
        EXPECT_EQ(m_fake->GetFullPath2x(c.name), "") << c.name;
        if (c.looked_up)
            EXPECT_EQ(m_fake->asked, std::vector<std::string>{c.looked_up}) << c.name;
        else
            EXPECT_TRUE(m_fake->asked.empty()) << c.name;
    }
}

TEST_F(FileUtilsTest, GetFileDataReadsTheWholeFileOrLeavesTheSizeAlone)
{
    TempDirectory folder;
    // The explicit length 3 keeps the zero byte; from the literal alone the string would end after
    // "a".
    const std::string path = folder.Write("table.bin", std::string("a\0b", 3));
    m_fake->files = {path};
    // A start value no read here would give shows that a failed read leaves the size alone.
    size_t size = 99;
    EXPECT_EQ(m_fake->GetFileData(folder.File("missing.bin"), &size), nullptr);
    EXPECT_EQ(size, 99u);
    auto data = m_fake->GetFileData(path, &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.get()), size), std::string("a\0b", 3));
}

TEST(IsSafeRelativeName, RefusesAbsoluteNamesAndParentSteps)
{
    struct Case {
        const char* name = nullptr;
        bool safe = false;
    };
    // Two dots count as a parent step only when they are a whole path component, so "a..b/c"
    // passes and "a/.." does not.
    const Case cases[] = {
        {"report_3.sav", true},   {"stage/stage1.btl", true}, {"a..b/c", true},     {"", false},
        {"/etc/passwd", false},   {"..", false},              {"../x.sav", false},  {"a/../../x", false},
        {"a/..", false},          {"./x", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSafeRelativeName(c.name), c.safe) << c.name;
}

} // namespace

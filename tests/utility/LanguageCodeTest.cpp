#include "utility/LanguageCode.h"

#include "utility/rkFileUtils.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A bundle that holds exactly the listed files.
class ListedFiles : public rkFileUtils {
public:
    explicit ListedFiles(std::set<std::string> files) : m_files(std::move(files)) {}

    std::string GetWritablePath(const std::string& name) override { return "/documents/" + name; }
    // Existence is a plain lookup of the exact path, with no directory added and no file touched.
    bool IsFileExist(const std::string& path) override { return m_files.count(path) > 0; }

private:
    std::set<std::string> m_files;
};

struct CodeCase {
    const char* code = nullptr;
    bool usable = false;
};

void PrintTo(const CodeCase& c, std::ostream* out)
{
    *out << '"' << c.code << '"';
}

class BundleLanguage : public testing::TestWithParam<CodeCase> {
protected:
    void SetUp() override
    {
        // Every code below has a file, so only the code's form decides the malformed ones.
        rkFileUtils::SetInstance(std::make_unique<ListedFiles>(std::set<std::string>{
            "stringtable_tr.ini", "stringtable_pt-BR.ini", "stringtable_zh_Hans.ini", "stringtable_/../x.ini",
            "stringtable_en.ini.ini", "stringtable_a b.ini", "stringtable_.ini", "stringtable_abcdefghijklmnop.ini",
            "stringtable_abcdefghijklmno.ini"}));
    }
    // The instance is global, so it is cleared here to keep the listed files from reaching tests
    // that run later.
    void TearDown() override { rkFileUtils::SetInstance(nullptr); }
};

TEST_P(BundleLanguage, NeedsAWellFormedCodeAndItsStringTable)
{
    EXPECT_EQ(IsBundleLanguage(GetParam().code), GetParam().usable) << GetParam().code;
}

// "abcdefghijklmno" has 15 characters and passes; one more fails although its file is listed, so
// 15 is the longest length. "de" is the reverse: well formed, but without a file.
INSTANTIATE_TEST_SUITE_P(Codes, BundleLanguage,
                         testing::Values(CodeCase{"tr", true}, CodeCase{"pt-BR", true}, CodeCase{"zh_Hans", true},
                                         CodeCase{"abcdefghijklmno", true}, CodeCase{"de", false},
                                         CodeCase{"/../x", false}, CodeCase{"en.ini", false}, CodeCase{"a b", false},
                                         CodeCase{"", false}, CodeCase{"abcdefghijklmnop", false}));

} // namespace

// The English string table against the data and the code that ask it for texts.
#include "framework/kernel/GameProperties.h"
#include "framework/kernel/Kernel.h"
#include "platform/linux/game/GameKernel.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/support/TempDirectory.h"
#include "utility/Property.h"
#include "utility/StringTable.h"
#include "utility/Var.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// "country_valdren": how the data names a text it wants shown.
bool IsTextKey(const std::string& text)
{
    // Only the first underscore is looked at: "valdren" and "_valdren" are refused here, while
    // "country_valdren" goes on to the character check.
    const size_t underscore = text.find('_');
    if (underscore == std::string::npos || underscore == 0)
        return false;
    for (char c : text) {
        // The cast matters because the cctype functions are undefined for negative char values,
        // which UTF-8 bytes can be.
        if (!std::islower(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)) && c != '_')
            return false;
    }
    return true;
}

// Every row name of the JSON tables that is a text key.
std::vector<std::string> NameKeysOfTheData()
{
    std::vector<std::string> keys;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(HEXMARCH_DATA_DIR) + "/json")) {
        rapidjson::Document rows;
        rows.Parse(ReadWholeFile(entry.path().string()).c_str());
        EXPECT_TRUE(rows.IsArray()) << entry.path();
        // The failure is already recorded, so the remaining tables are still read; GetArray needs
        // an array.
        if (!rows.IsArray())
            continue;
        for (const auto& row : rows.GetArray()) {
            for (const char* field : {"Name", "name"}) {
                // HasMember comes before the lookup, as rapidjson asserts on an absent member.
                // Names that are not keys are skipped, and repeated keys stay in the list.
                if (row.IsObject() && row.HasMember(field) && row[field].IsString() && IsTextKey(row[field].GetString()))
                    keys.push_back(row[field].GetString());
            }
        }
    }
    return keys;
}

class ShippedTextsTest : public testing::Test {
protected:
    ShippedTextsTest()
    {
        // The member folder exists before this body runs and outlives the destructor's body, so
        // the lookup is cleared before the folder goes.
        rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_DATA_DIR, m_documents.Path()}));
    }
    ~ShippedTextsTest() override { rkFileUtils::SetInstance(nullptr); }

    TempDirectory m_documents;
};

TEST_F(ShippedTextsTest, EveryNameTheDataGivesHasAnEnglishText)
{
    CStringTable english;
    ASSERT_TRUE(english.Load("stringtable_en.ini", true));
    const std::vector<std::string> keys = NameKeysOfTheData();
    // Without this floor, an empty or nearly empty key list would let the loop below pass having
    // checked little.
    ASSERT_GT(keys.size(), 100u) << "the tables' names were found";
    for (const std::string& key : keys) {
        EXPECT_TRUE(english.HasString(key.c_str())) << key;
        // A text such as "country_valdren" would fail here, whereas "Valdren" passes for its
        // capital and missing underscore.
        EXPECT_FALSE(IsTextKey(english.GetString(key.c_str()))) << key << " reads as another key";
    }
}

TEST_F(ShippedTextsTest, TheShippedPropertiesAreEveryOneTheGameUses)
{
    CKernel kernel(GameKernelRegistration(""));
    EXPECT_EQ(FindMissingGameProperties(kernel.GetProperties()), std::vector<std::string>{});

    // A damaged definition file: one property of the wrong type, the rest missing.
    CProperty damaged;
    const int32_t zero = 0;
    // Language is present but holds an int, so the check must compare types as well as names: it
    // is still listed, as "Language (string)", beside the absent CountryCode.
    damaged.Add("Language", VAR_TYPE_INT, &zero, true);
    const std::vector<std::string> missing = FindMissingGameProperties(damaged);
    EXPECT_EQ(missing.front(), "CountryCode (string)");
    EXPECT_NE(std::find(missing.begin(), missing.end(), "Language (string)"), missing.end());
}

} // namespace

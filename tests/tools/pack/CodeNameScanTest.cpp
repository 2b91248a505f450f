/*
 * Tests the scan that collects picture names, name formats and text keys from C++ source text.
 * Each case passes a snippet through Scan, which reduces the results to kind, name and line, and
 * compares the whole list, so a surplus, missing or reordered name fails as well as a wrong one.
 * The first test covers what must be found, the second what must be passed over.
 */
#include "tools/pack/CodeNameScan.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Found {
    CodeName::Kind kind{};
    std::string name;
    int line = 0;
    bool operator==(const Found&) const = default;
};

// GoogleTest finds this overload by argument lookup and uses it to print a failed comparison
// readably.
void PrintTo(const Found& found, std::ostream* os)
{
    // Indexed by the value of the kind, so the order must match the enumerators of CodeName::Kind.
    static const char* const kKinds[] = {"picture", "format", "key"};
    *os << kKinds[int(found.kind)] << " " << found.name << " at line " << found.line;
}

std::vector<Found> Scan(const std::string& source)
{
    std::vector<Found> found;
    for (const CodeName& name : ScanCodeNames(source, "x.cpp"))
        found.push_back({name.kind, name.name, name.line});
    return found;
}

using K = CodeName::Kind;

TEST(CodeNameScan, FindsThePicturesFormatsAndKeysTheCodeWrites)
{
    const struct {
        const char* what = nullptr;
        const char* source = nullptr;
        std::vector<Found> names;
    } cases[] = {
        {"a picture", R"(SetImageOf(lock, "btn_tech2.png");)", {{K::Picture, "btn_tech2.png", 1}}},
        {"a picture format", "\n\nFormatString(\"feat_%d.png\", id);", {{K::Format, "feat_%d.png", 3}}},
        {"a text format", R"(GetText(FormatString("nobility_%d", title));)", {{K::Format, "nobility_%d", 1}}},
        {"a zero-padded number", R"(FormatString("battle_cityname_%03d", n))", {{K::Format, "battle_cityname_%03d", 1}}},
        {"a prefix and a number", R"(std::string k = "stage_name_" + std::to_string(id);)",
         {{K::Format, "stage_name_%d", 1}}},
        {"a prefix, two numbers and a suffix",
         R"(GetSprite("unit_icon_" + std::to_string(kind) + std::to_string(index) + ".png");)",
         {{K::Format, "unit_icon_%d%d.png", 1}}},
        {"a numbered name with a suffix", R"(NumberedName("bg_tech_", level, ".png"))", {{K::Format, "bg_tech_%d.png", 1}}},
        {"either of two prefixes", R"(NumberedName(type < 5 ? "facility_" : "facility_build_", type, ".png"))",
         {{K::Format, "facility_%d.png", 1}, {K::Format, "facility_build_%d.png", 1}}},
        {"a whole pattern", R"(Numbered(capital ? "mcity_lv%d.png" : "city_lv%d.png", level))",
         {{K::Format, "mcity_lv%d.png", 1}, {K::Format, "city_lv%d.png", 1}}},
        {"keys of lookups and labels",
         R"(kernel->GetText("unavailable"); label->SetText("build"); DescribeText(kernel, "country_tech_rounds", {2});
            ShowMessageBox(0, "remind", "endturn_desc", false);)",
         {{K::TextKey, "unavailable", 1},
          {K::TextKey, "build", 1},
          {K::TextKey, "country_tech_rounds", 1},
          {K::TextKey, "remind", 2},
          {K::TextKey, "endturn_desc", 2}}},
        {"a lookup of a name that is built is its format only", R"(SetText(FormatString("item_%d", id));)",
         {{K::Format, "item_%d", 1}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Scan(c.source), c.names) << c.what;
}

// Several snippets closely resemble ones that must be found: the suffix has no prefix, the key is
// a variable, and the log text is also a literal joined to a number. The quote characters matter
// because a scanner that took '"' for the start of a string would misread what follows.
TEST(CodeNameScan, PassesOverWhatNamesNothing)
{
    const struct {
        const char* what = nullptr;
        const char* source = nullptr;
    } cases[] = {
        {"comments", "// \"old.png\" was drawn here\n/* GetText(\"gone\") */ int x = 0;"},
        {"a piece of a name", R"(return "map" + id + "_mask.png";)"},
        {"a file suffix", R"(LoadTexture(name + ".png");)"},
        {"a text that is no key", R"(label->SetText("Marshal Anna"); label->SetText("");)"},
        {"a key that is a variable", R"(GetText(key.c_str());)"},
        {"a message of a log", R"(LogError("%d areas", n); std::string s = "round " + std::to_string(r);)"},
        {"character literals that look like quotes", "char q = '\"'; char e = '\\''; GetText(name);"},
        {"a control id", R"(FindIn(panel, "group_cost");)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Scan(c.source), std::vector<Found>{}) << c.what;
}

} // namespace

/*
 * Feeds marked-up UTF-16 strings to StripColorMarkup and compares the plain units and colour runs
 * it fills in. A run's first and end index the stripped units, with end excluded, so the markup's
 * own characters take up no positions.
 */
#include "core/text/rkColorMarkup.h"

#include <gtest/gtest.h>

namespace {

TEST(rkColorMarkup, StripsMarkupIntoRuns)
{
    struct Case {
        const char* name = nullptr;
        std::u16string text;
        std::u16string units;
        std::vector<rkColorRun> runs;
    };
    // Markup writes red first, while a run keeps red in the low byte and sets alpha to 255, so
    // #FFD700 is expected as 0xFF00D7FF.
    const Case cases[] = {
        {"a run over the last four of ten", u"Gold: [#FFD700#1200]", u"Gold: 1200", {{6, 10, 0xFF00D7FFu}}},
        {"five digits are plain text", u"[#12345#x]", u"[#12345#x]", {}},
        {"non-hexadecimal digits are plain text", u"[#GG0000#x]", u"[#GG0000#x]", {}},
        {"lower-case digits", u"[#00ff80#a]", u"a", {{0, 1, 0xFF80FF00u}}},
        {"a run without its bracket reaches the end", u"[#FF0000#abc", u"abc", {{0, 3, 0xFF0000FFu}}},
        {"runs do not nest: the first bracket ends the run", u"[#FF0000#a[b]c]", u"a[bc]", {{0, 3, 0xFF0000FFu}}},
        {"two runs", u"[#010203#a]-[#040506#b]", u"a-b", {{0, 1, 0xFF030201u}, {2, 3, 0xFF060504u}}},
        {"an empty run", u"x[#FFFFFF#]y", u"xy", {{1, 1, 0xFFFFFFFFu}}},
        {"markup cut short by the end", u"[#FF00", u"[#FF00", {}},
    };
    for (const Case& c : cases) {
        std::u16string units;
        std::vector<rkColorRun> runs;
        StripColorMarkup(c.text, units, runs);
        EXPECT_TRUE(units == c.units) << c.name;
        // The count must match before the loop below, which uses the same index for both lists.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.name;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].first, c.runs[i].first) << c.name;
            EXPECT_EQ(runs[i].end, c.runs[i].end) << c.name;
            EXPECT_EQ(runs[i].color, c.runs[i].color) << c.name;
        }
    }
}

} // namespace

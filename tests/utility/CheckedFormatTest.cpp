/*
 * Tests a printf-style formatter that compares the format with the types of its arguments.
 * Matching texts are formatted; a mismatch gives back the format itself, reports it to the log and
 * returns false. Results are cut to the buffer.
 */
#include "utility/CheckedFormat.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Args keeps the type of each argument, which is what the format is checked against.
template <typename... Args> std::string Format(const char* format, const Args&... args)
{
    char buffer[128];
    FormatChecked(buffer, sizeof(buffer), format, args...);
    return buffer;
}

TEST(CheckedFormat, FormatsTextsThatFitTheirArguments)
{
    const int64_t big = 5000000000;
    int value = 7;
    EXPECT_EQ(Format("Round %d of %d", 3, 10), "Round 3 of 10");
    EXPECT_EQ(Format("%s has %u gold", "Ann", 5u), "Ann has 5 gold");
    EXPECT_EQ(Format("%.1f%% done", 12.34), "12.3% done");
    EXPECT_EQ(Format("[%-4d|%+05d|%x]", 42, 42, 255), "[42  |+0042|ff]");
    // Each '*' takes an int of its own before the value: width 4 for 3, then precision 2 for 1.0.
    EXPECT_EQ(Format("%*d|%.*f", 4, 3, 2, 1.0f), "   3|1.00");
    EXPECT_EQ(Format("%ld %lld %zu", big, big, sizeof(int)), "5000000000 5000000000 4");
    EXPECT_EQ(Format("%c%hd", 'A', static_cast<short>(-2)), "A-2");
    EXPECT_EQ(Format("100%%"), "100%");
    // Surplus arguments are accepted and ignored.
    EXPECT_EQ(Format("only %d used", 1, "extra", 2.0), "only 1 used");
    // The text of a pointer depends on the platform, so the test asks only that the format was not
    // returned unchanged.
    EXPECT_NE(Format("%p", &value), "%p");
}

struct Misfit {
    const char* why = nullptr;
    const char* format = nullptr;
    std::string result; // of that format with the case's arguments
};

TEST(CheckedFormat, TextsThatDoNotFitAreShownUnformattedAndReported)
{
    // The value 1 would fit an int, so the refusal must come from the type, not the value.
    const int64_t big = 1;
    const Misfit misfits[] = {
        {"a number read as a text", "%s", Format("%s", 5)},
        {"a text read as a number", "%d", Format("%d", "five")},
        {"more conversions than arguments", "%d and %d", Format("%d and %d", 1)},
        {"a 64-bit number read as an int", "%d", Format("%d", big)},
        {"an int read as a long", "%ld", Format("%ld", 1)},
        {"a float read as an int", "%d", Format("%d", 1.5)},
        {"a write through %n", "ab%n", Format("ab%n", 1)},
        {"an argument by position", "%1$s", Format("%1$s", "x")},
        {"a width from a text", "%*d", Format("%*d", "w", 3)},
        {"a lone % at the end", "100%", Format("100%", 1)},
        {"a wide character", "%lc", Format("%lc", 65)},
        {"a long double", "%Lf", Format("%Lf", 1.0)},
        {"an unknown conversion", "%y", Format("%y", 1)},
        {"a null pointer as a text", "%s", Format("%s", nullptr)},
    };
    for (const Misfit& misfit : misfits)
        EXPECT_EQ(misfit.result, misfit.format) << misfit.why;

    // Created after the table's calls, so the report found must come from the call below.
    LogCapture log;
    Format("Round %s", 3);
    EXPECT_TRUE(log.Reported("Round %s"));
}

TEST(CheckedFormat, ResultsAreCutToTheBufferAndAlwaysTerminated)
{
    char buffer[5];
    EXPECT_TRUE(FormatChecked(buffer, sizeof(buffer), "%s-%d", "abcdef", 1));
    // "abcdef-1" loses all but four characters to leave room for the terminator, and being cut
    // still counts as success.
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_FALSE(FormatChecked(buffer, sizeof(buffer), "%s %s", "a"));
    // The unformatted text is cut in the same way.
    EXPECT_STREQ(buffer, "%s %");
    EXPECT_FALSE(FormatChecked(buffer, sizeof(buffer), nullptr, 1));
    EXPECT_STREQ(buffer, "");
}

} // namespace

/*
 * Tests the random generators, text conversion, splitting, number formatting, placeholder
 * replacement, clamping and tick count of the utility library. Both generators keep state between
 * calls, so a test that draws seeds its generator first and then compares exact draws, the state
 * left behind or the set of values reached. Many text tests walk a table of inputs and expected
 * results. Some pass a function its own earlier result, or place a marker beyond the allowed size,
 * to show that memory is not overwritten too early or too far.
 */
#include "utility/Utility.h"

#include "utility/Clock.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// ---- Game generator -------------------------------------------------------------------------

TEST(GameRandom, ReproducesTheSharedBattleSequence)
{
    // The sequence is a fixed contract: a step computes state * 214013 + 2531011 modulo 2^32, and
    // the draw is bits 16 to 30 of the new state. From seed 1 the state becomes 2745024, and
    // 2745024 >> 16 gives the first value, 41.
    SetGameSeed(1);
    std::vector<int> draws;
    for (int i = 0; i < 5; ++i)
        draws.push_back(GameRand(32768));
    EXPECT_EQ(draws, (std::vector<int>{41, 18467, 6334, 26500, 19169}));

    // The same draws reduced by remainder: 41 % 6 = 5, 18467 % 6 = 5, 6334 % 6 = 4. Masking the
    // draw to 15 bits matters here, since the second one is 51235 without the mask and would give
    // 1.
    SetGameSeed(1);
    std::vector<int> dice;
    for (int i = 0; i < 5; ++i)
        dice.push_back(GameRand(6));
    EXPECT_EQ(dice, (std::vector<int>{5, 5, 4, 4, 5}));

    SetGameSeed(1);
    // The upper bound is excluded, so the span is 99 and the result is 42. The state checked next
    // shows that a ranged draw also costs a single step.
    EXPECT_EQ(GameRandRange(1, 100), 1 + 41 % 99);
    EXPECT_EQ(GetGameSeed(), 2745024);
}

TEST(GameRandom, StateWrapsModulo32Bits)
{
    // 0xFFFFFFFF * 214013 + 2531011 modulo 2^32 = 2531011 - 214013.
    SetGameSeed(-1);
    EXPECT_EQ(GetGameSeed(), -1);
    // 2316998 >> 16 is 35. The state is handed over as a signed value but has to be multiplied as
    // unsigned, because signed overflow is undefined.
    EXPECT_EQ(GameRand(32768), 2316998 >> 16);
    EXPECT_EQ(GetGameSeed(), 2316998);
}

TEST(GameRandom, AnotherDeviceContinuesFromTheExchangedSeed)
{
    // The two draws before the exchange move the state off the seed, so the handover happens in
    // the middle of a sequence.
    SetGameSeed(123456789);
    GameRand(10);
    GameRandRange(-5, 5);
    // This one value is the whole state of the generator; nothing else has to be sent for the
    // other side to produce the same 20 draws.
    const int32_t exchanged = GetGameSeed();
    std::vector<int> here;
    for (int i = 0; i < 20; ++i)
        here.push_back(GameRandRange(1, 100));

    SetGameSeed(exchanged);
    std::vector<int> there;
    for (int i = 0; i < 20; ++i)
        there.push_back(GameRandRange(1, 100));
    EXPECT_EQ(here, there);
}

TEST(GameRandom, DegenerateCallsTakeNoStep)
{
    // A range with nothing to choose from must leave the state alone. If one side made such a call
    // and it took a step, its later draws would be shifted against the other side's.
    SetGameSeed(77);
    EXPECT_EQ(GameRand(0), 0);
    EXPECT_EQ(GameRandRange(3, 3), 3);
    EXPECT_EQ(GetGameSeed(), 77);
}

TEST(GameRandom, RangeExcludesTheUpperBoundAndReachesEveryValue)
{
    // The fixed seed makes the 200 draws repeatable, so the check that all three values turn up
    // cannot fail by chance.
    SetGameSeed(2024);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        const int value = GameRandRange(2, 5);
        ASSERT_GE(value, 2);
        ASSERT_LE(value, 4);
        seen.insert(value);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
    // A range wider than int does not overflow (UBSan would report it).
    const int wide = GameRandRange(INT_MIN, INT_MAX);
    // Any int passes this comparison. The point is the call above, whose span of 2^32 - 1 does not
    // fit an int.
    EXPECT_GE(wide, INT_MIN);
}

TEST(GameRandom, WeightedChoiceTakesOneStepOfTheSharedSequence)
{
    // From seed 1 the first draw is 41: 41 % 6 = 5 lands in the third weight of {1, 2, 3}.
    SetGameSeed(1);
    // The running sums of the weights are 1, 3 and 6, and 5 lies beyond the second sum, so the
    // index is 2.
    EXPECT_EQ(GameRandWeighted({1, 2, 3}), 2);
    EXPECT_EQ(GetGameSeed(), 2745024) << "exactly one step";
    // An empty list and a list of zeros both have the total 0. They return -1, which cannot be
    // mistaken for an index, and must not reach the remainder by the total.
    for (const std::vector<int>& none : {std::vector<int>{}, std::vector<int>{0, 0}}) {
        SetGameSeed(77);
        EXPECT_EQ(GameRandWeighted(none), -1);
        EXPECT_EQ(GetGameSeed(), 77) << "no step without a weight";
    }
    // With weights {1, 0, 1} the total is 2: a remainder of 0 selects index 0 and a remainder of 1
    // selects index 2. The zero weight in the middle owns no remainder and must never be chosen.
    SetGameSeed(5);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(GameRandWeighted({1, 0, 1}));
    EXPECT_EQ(seen, (std::set<int>{0, 2}));
}

// ---- Standard-library generator -------------------------------------------------------------

// Whether a call drew from rand(): the next rand() after it is compared with a fresh sequence.
template <typename Call> bool Draws(Call call)
{
    // Reseeds twice and leaves rand() one draw into the sequence of 99, so the sequence a caller
    // had before is lost. The call must not seed the generator itself, or the comparison means
    // nothing.
    SetRandSeed(99);
    call();
    const int after = std::rand();
    SetRandSeed(99);
    return after != std::rand();
}

TEST(StdRandom, EmptyRangesAndListsGiveAValueWithoutDividingByZero)
{
    SetRandSeed(5);
    EXPECT_EQ(Rand(0), 0);
    // Unlike GameRandRange, both bounds are included here. The span b - a + 1 is 1 for (4, 4), 0
    // for (5, 4) and -6 for (9, 2); the last two have no value to draw, so the first argument
    // comes back.
    EXPECT_EQ(RandRange(4, 4), 4);
    EXPECT_EQ(RandRange(5, 4), 5) << "b - a + 1 is 0 here";
    EXPECT_EQ(RandRange(9, 2), 9);
    // The 0 for an empty list looks the same as a stored 0, while the -1 of RandWeighted is never
    // a valid index.
    EXPECT_EQ(RandElement({}), 0);
    EXPECT_EQ(RandWeighted({}), -1);
    EXPECT_EQ(RandWeighted({0, 0}), -1);
    EXPECT_FALSE(Draws([] { RandRange(5, 4); }));
    EXPECT_FALSE(Draws([] { RandElement({}); }));
    // The counter-check: without a call that does draw, a Draws that always answered false would
    // pass the two lines above.
    EXPECT_TRUE(Draws([] { RandRange(1, 6); }));
}

TEST(StdRandom, ResultsStayInTheirRanges)
{
    SetRandSeed(11);
    std::set<int> range;
    std::set<int> elements;
    for (int i = 0; i < 400; ++i) {
        range.insert(RandRange(-2, 2));
        elements.insert(RandElement({7, 8, 9}));
        const float f = RandFloat();
        ASSERT_GE(f, 0.0f);
        // The small allowance covers float rounding at the upper end; the result stays below 1.
        ASSERT_LE(f, 0.999f + 1e-6f);
        const int r = Rand(10);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 10);
    }
    EXPECT_EQ(range, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(elements, (std::set<int>{7, 8, 9}));
    // With both bounds included the span is 2^32, one more than 32 bits can hold, so even unsigned
    // 32-bit arithmetic would wrap it to 0.
    EXPECT_GE(RandRange(INT_MIN, INT_MAX), INT_MIN) << "the full int range must not overflow";
}

TEST(StdRandom, WeightedChoiceFollowsTheWeights)
{
    SetRandSeed(3);
    // The whole total of 5 belongs to the last item, so each draw has to pass over the two leading
    // zero weights.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(RandWeighted({0, 0, 5}), 2);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(RandWeighted({1, 0, 1}));
    EXPECT_EQ(seen, (std::set<int>{0, 2}));
    // The sum of large weights does not overflow.
    const int index = RandWeighted({INT_MAX, INT_MAX});
    // The total is 4294967294, about twice INT_MAX. Which index comes out depends on the
    // platform's rand(), so both are accepted.
    EXPECT_TRUE(index == 0 || index == 1);
}

// ---- Text conversion ------------------------------------------------------------------------

struct Utf8Case {
    // Becomes part of the test's name, so gtest needs it to be unique and free of spaces and
    // punctuation.
    const char* name = nullptr;
    std::string bytes;
    std::u16string units;
};

// gtest finds this overload by argument lookup and prints the case name in place of the raw bytes
// of the struct.
void PrintTo(const Utf8Case& c, std::ostream* out)
{
    *out << c.name;
}

class Utf8ToUtf16Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToUtf16Test, Decodes)
{
    const Utf8Case& c = GetParam();
    // One unit per byte plus the terminator, as text layout passes it.
    std::vector<char16_t> buffer(c.bytes.size() + 1, u'?');
    // The size is given in bytes, not in units. One unit per input byte is enough, because even a
    // four-byte sequence yields just two units.
    Utf8ToUtf16(c.bytes.c_str(), buffer.data(), buffer.size() * sizeof(char16_t));
    EXPECT_EQ(std::u16string(buffer.data()), c.units);
    // The last unit has to be 0 even when the text ends earlier: the three-byte case writes one
    // unit into a buffer of four, and the '?' at the end must still be gone.
    EXPECT_EQ(buffer.back(), 0);
}

// Bad input ends the output after the last whole character; no replacement character is inserted.
// The stray-byte literal is written in two pieces because \x takes in every hex digit that
// follows, and c and d are hex digits.
INSTANTIATE_TEST_SUITE_P(
    Utility, Utf8ToUtf16Test,
    testing::Values(Utf8Case{"Ascii", "Hex 42", u"Hex 42"}, Utf8Case{"TwoBytes", "\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
                    Utf8Case{"ThreeBytes", "\xE4\xB8\xAD", u"\u4E2D"},
                    Utf8Case{"FourBytesBecomeASurrogatePair", "a\xF0\x9F\x98\x80z", u"a\U0001F600z"},
                    Utf8Case{"HighestCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
                    Utf8Case{"BeyondTheLastCodePointStops", "a\xF4\x90\x80\x80z", u"a"},
                    Utf8Case{"StrayContinuationStops",
                             "ab\x80"
                             "cd",
                             u"ab"},
                    Utf8Case{"FiveByteLeadStops", "ab\xF8\x88\x80\x80\x80", u"ab"},
                    Utf8Case{"SequenceCutShortByTheEndStops", "ab\xE4\xB8", u"ab"},
                    Utf8Case{"FourByteSequenceCutShortStops", "ab\xF0\x9F\x98", u"ab"}, Utf8Case{"Empty", "", u""}),
    [](const testing::TestParamInfo<Utf8Case>& info) { return info.param.name; });

TEST(Utf8ToUtf16, ASmallBufferGetsWholeCharactersAndStaysTerminated)
{
    // Room for three units and the terminator: the pair after "ab" would need a fourth and fifth.
    char16_t buffer[5] = {u'?', u'?', u'?', u'?', u'?'};
    // The size covers four of the five units, so the fifth serves as a marker. After "abc" only
    // the terminator fits, and half a surrogate pair must not be written.
    Utf8ToUtf16("abc\xF0\x9F\x98\x80", buffer, 4 * sizeof(char16_t));
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(buffer[4], u'?') << "bytes past the given size are not touched";

    // An exact fit: two units for the pair and one for the terminator.
    char16_t pairOnly[3];
    Utf8ToUtf16("\xF0\x9F\x98\x80", pairOnly, sizeof(pairOnly));
    EXPECT_EQ(std::u16string(pairOnly), u"\U0001F600");
}

TEST(TextHelpers, NullTextsGiveTheDefaults)
{
    EXPECT_EQ(StrToInt(nullptr, 7), 7);
    // The default stands in for a null text only. Otherwise the leading digits count, so "12abc"
    // gives 12 and "abc" gives 0, not 7.
    EXPECT_EQ(StrToInt("12abc", 7), 12);
    EXPECT_EQ(StrToInt("abc", 7), 0);
    EXPECT_FLOAT_EQ(StrToFloat(nullptr, 1.5f), 1.5f);
    EXPECT_FLOAT_EQ(StrToFloat("2.25", 1.5f), 2.25f);
    EXPECT_STREQ(StrOrDefault(nullptr, "none"), "none");
    EXPECT_STREQ(StrOrDefault("x", "none"), "x");
    EXPECT_TRUE(StrEqual("abc", "abc"));
    EXPECT_FALSE(StrEqual("abc", "ABC"));
    EXPECT_TRUE(StrEqualNoCase("Hex March", "hEX mARCH"));
    EXPECT_FALSE(StrEqualNoCase("abc", "abd"));
}

// ---- Splitting ------------------------------------------------------------------------------

struct SplitCase {
    const char* text = nullptr;
    const char* delimiters = nullptr;
    // Limits how many parts are stored; the text after the last stored part is dropped, not joined
    // to it. With 0 nothing is written.
    int maxCount = 0;
    std::vector<std::string> parts;
};

TEST(SplitString, SkipsEmptyPartsAndStopsAtTheMaximum)
{
    const SplitCase cases[] = {
        {"a,b,,c", ",", 8, {"a", "b", "c"}},
        {",,5", ",", 8, {"5"}},
        {"one two\tthree", " \t", 8, {"one", "two", "three"}},
        {"a,b,c,d", ",", 2, {"a", "b"}},
        {"", ",", 8, {}},
        {",,,", ",", 8, {}},
        {"no delimiter", ",", 8, {"no delimiter"}},
        {"a,b", ",", 0, {}},
    };
    for (const SplitCase& c : cases) {
        std::string parts[8];
        // The filler shows that slots from the returned count onwards are left as they were, so a
        // caller must go by the count.
        std::fill(std::begin(parts), std::end(parts), "untouched");
        const int count = SplitString(c.text, c.delimiters, parts, c.maxCount);
        ASSERT_EQ(count, static_cast<int>(c.parts.size())) << c.text;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(parts[i], i < count ? c.parts[i] : "untouched") << c.text << " part " << i;
    }
}

TEST(SplitString, ALongTextIsSplitWhole)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "part" + std::to_string(i) + ",";
    // Guards the test itself: the input has to be long enough to exceed a small fixed work buffer.
    // The trailing comma adds no part, which leaves 200.
    ASSERT_GT(text.size(), 1000u);
    std::vector<std::string> parts(300);
    ASSERT_EQ(SplitString(text.c_str(), ",", parts.data(), 300), 200);
    EXPECT_EQ(parts[0], "part0");
    EXPECT_EQ(parts[199], "part199");
}

TEST(SplitString, LeavesOtherTokenizersUndisturbed)
{
    char outer[] = "x y z";
    // strtok keeps its position in hidden shared state. If SplitString used strtok too, the next
    // call with nullptr would continue in "1,2" and not in "x y z".
    ASSERT_STREQ(std::strtok(outer, " "), "x");
    std::string parts[4];
    EXPECT_EQ(SplitString("1,2", ",", parts, 4), 2);
    EXPECT_STREQ(std::strtok(nullptr, " "), "y");
    EXPECT_STREQ(std::strtok(nullptr, " "), "z");
}

TEST(SplitPath, SplitsDirectoryBaseAndExtension)
{
    struct Case {
        const char* path = nullptr;
        const char* directory = nullptr;
        const char* base = nullptr;
        const char* extension = nullptr;
    };
    // A backslash takes precedence over a slash: "a\\b/c.png" is cut after the backslash and the
    // slash stays in the base. The extension begins after the last dot, so "archive.tar.gz" keeps
    // "archive.tar" as its base.
    const Case cases[] = {
        {"ui/icons/a.png", "ui/icons/", "a", "png"},
        {"file.txt", "unchanged", "file", "txt"},
        {"name", "unchanged", "name", ""},
        {"archive.tar.gz", "unchanged", "archive.tar", "gz"},
        {"dir/", "dir/", "", ""},
        {"file.", "unchanged", "file", ""},
        {"a\\b/c.png", "a\\", "b/c", "png"},
        // A dot only in a folder name is no extension of the file.
        {"data.v2/readme", "data.v2/", "readme", ""},
    };
    for (const Case& c : cases) {
        // The starting values tell the outputs apart: directory is left as it was when the path
        // has no separator, while base and extension are overwritten, if need be with an empty
        // text.
        std::string directory = "unchanged", base = "x", extension = "x";
        SplitPath(c.path, directory, base, extension);
        EXPECT_EQ(directory, c.directory) << c.path;
        EXPECT_EQ(base, c.base) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
    }
}

// ---- Numbers and times as text --------------------------------------------------------------

TEST(NumberText, SignsAndDecimals)
{
    // The second argument asks for a plus sign, which positive values get and 0 does not. A minus
    // sign appears either way.
    EXPECT_STREQ(IntToStr(5, true), "+5");
    EXPECT_STREQ(IntToStr(0, true), "0");
    EXPECT_STREQ(IntToStr(-3, true), "-3");
    EXPECT_STREQ(IntToStr(5), "5");
    EXPECT_STREQ(IntToStr(INT_MIN), "-2147483648");
    EXPECT_STREQ(FloatToStr(1.5f, true), "+1.50");
    EXPECT_STREQ(FloatToStr(0.0f, true), "0.00");
    EXPECT_STREQ(FloatToStr(-2.25f), "-2.25");
    // A huge value is cut to the 31 characters the buffer holds.
    EXPECT_EQ(std::strlen(FloatToStr(3e38f)), 31u);
}

TEST(NumberText, RomanNumeralsOneToFive)
{
    // Indexed by the number itself; the empty entries at both ends stand for 0 and 6, just outside
    // the supported range.
    const char* expected[] = {"", "I", "II", "III", "IV", "V", ""};
    for (int n = 0; n <= 6; ++n)
        EXPECT_STREQ(RomanNumeral(n), expected[n]) << n;
    EXPECT_STREQ(RomanNumeral(-1), "");
}

TEST(NumberText, FormatTimeKeepsHoursPast24)
{
    // 3725 is 1 * 3600 + 2 * 60 + 5. Hours are not reduced to days, so 90000 seconds read as 25
    // hours, and the field widens beyond two digits when needed.
    EXPECT_STREQ(FormatTime(3725), "01:02:05");
    EXPECT_STREQ(FormatTime(0), "00:00:00");
    EXPECT_STREQ(FormatTime(90000), "25:00:00");
    EXPECT_STREQ(FormatTime(int64_t{360000} * 3600), "360000:00:00");
}

TEST(FormatString, CutsLongResults)
{
    // 511 characters and the NUL make 512 bytes. The 5000-character text shows that the limit is
    // the same however far the input exceeds it.
    const std::string longText(600, 'a');
    EXPECT_EQ(std::string(FormatString("%s", longText.c_str())), std::string(511, 'a'));
    const std::string hugeText(5000, 'b');
    EXPECT_EQ(std::string(FormatString("%s", hugeText.c_str())), std::string(511, 'b'));

    char small[5];
    // The size includes the NUL, so "12-abc" is cut to four characters. The return value is the
    // buffer passed in.
    EXPECT_EQ(FormatStringTo(small, sizeof(small), "%d-%s", 12, "abc"), small);
    EXPECT_STREQ(small, "12-a");
    std::vector<char> large(4096);
    FormatStringTo(large.data(), large.size(), "%s", hugeText.c_str());
    EXPECT_EQ(std::strlen(large.data()), 1022u) << "results pass through the 1023-byte work buffer";
    char untouched = 'q';
    // With size 0 not even a terminator may be written.
    FormatStringTo(&untouched, 0, "%s", "x");
    EXPECT_EQ(untouched, 'q');
}

TEST(FormatString, MayFormatItsOwnPreviousResult)
{
    // The text is read twice, so output written straight over it would destroy it before the
    // second %s is reached.
    const char* time = FormatTime(3725);
    EXPECT_STREQ(FormatString("[%s] %s", time, time), "[01:02:05] 01:02:05");
}

// ---- Placeholders ---------------------------------------------------------------------------

TEST(ReplaceParams, ReplacesTheFirstOccurrenceOfEachPlaceholder)
{
    struct Case {
        const char* text = nullptr;
        std::vector<std::string> strings;
        const char* expected = nullptr;
    };
    // The number in braces is read whole, so {1} does not match the start of {10}. A placeholder
    // without a string stays as it is, and one that occurs twice is replaced once.
    const Case cases[] = {
        {"{1} of {0}", {"3", "ten"}, "ten of 3"},
        {"{0}{0}", {"x"}, "x{0}"},
        {"no placeholders", {"a"}, "no placeholders"},
        {"{2} only", {"a", "b", "c"}, "c only"},
        {"{0} {1} {2}", {"a"}, "a {1} {2}"},
        {"{1}{10}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "1ten"},
        // Text that was inserted is never searched again.
        {"{0} and {1}", {"{1}", "b"}, "{1} and b"},
        {"{1} and {0}", {"{1}", "b"}, "b and {1}"},
        {"{0}", {"{0}{0}"}, "{0}{0}"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(ReplaceParams(c.text, c.strings), c.expected) << c.text;
}

TEST(ReplaceParams, NoStringsReturnsTheTextItself)
{
    const char* text = "{0} stays";
    // Compares addresses, not characters: with nothing to insert the input pointer comes back
    // without a copy, so it lives only as long as the caller's text.
    EXPECT_EQ(ReplaceParams(text, {}), text);
}

TEST(ReplaceParams, AcceptsItsOwnPreviousResult)
{
    // The first call gives "a-{0}". The inserted {0} is plain text within that call but a normal
    // placeholder in the next one, which reads its input from the earlier result.
    const char* first = ReplaceParams("{0}-{1}", {"a", "{0}"});
    EXPECT_STREQ(ReplaceParams(first, {"b"}), "a-b");
}

TEST(ParseParamString, FormatsEachItemByItsType)
{
    CVarSet args;
    args.AddInt(3);
    args.AddString("ten");
    args.AddFloat(2.5f);
    // The float is written with two decimals, as FloatToStr does.
    EXPECT_STREQ(ParseParamString("{1} of {0} at {2}", args), "ten of 3 at 2.50");
    EXPECT_STREQ(ParseParamString("{0}{0}", args), "3{0}");

    CVarSet inserted;
    inserted.AddString("{1}");
    inserted.AddInt(-7);
    EXPECT_STREQ(ParseParamString("{0} and {1}", inserted), "{1} and -7");

    const CVarSet none;
    const char* text = "{0} stays";
    EXPECT_EQ(ParseParamString(text, none), text);
}

TEST(ParseParamString, OtherItemTypesAreProgrammingErrors)
{
    CVarSet args;
    args.AddBool(true);
    // The call runs in a child process that must die with this message on stderr; the test process
    // itself carries on.
    EXPECT_DEATH(ParseParamString("{0}", args), "no this type");
}

// ---- Clamps ---------------------------------------------------------------------------------

TEST(Clamp, MovesTheValueIntoTheRange)
{
    struct Case {
        int value = 0, low = 0, high = 0, expected = 0;
    };
    for (const Case& c : {Case{5, 0, 10, 5}, Case{-1, 0, 10, 0}, Case{11, 0, 10, 10}, Case{0, 0, 0, 0}}) {
        int value = c.value;
        // The clamp changes its argument and also returns the new value, so both are checked.
        // Bounds count as inside, and low may equal high.
        EXPECT_EQ(ClampInt(value, c.low, c.high), c.expected);
        EXPECT_EQ(value, c.expected);
        float f = static_cast<float>(c.value);
        EXPECT_EQ(ClampFloat(f, static_cast<float>(c.low), static_cast<float>(c.high)), c.expected);
        EXPECT_EQ(f, static_cast<float>(c.expected));
    }
    int a = 1, b = 2;
    SwapInt(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

// ---- Clock ----------------------------------------------------------------------------------

TEST(GetTickCountMs, IsTheClockInWholeMilliseconds)
{
    // Reading the clock on both sides brackets the tick count. Cutting to whole milliseconds keeps
    // the order, so the bounds hold however long the calls take.
    const double before = GetTimeSinceStart();
    const int64_t ticks = GetTickCountMs();
    const double after = GetTimeSinceStart();
    EXPECT_GE(ticks, static_cast<int64_t>(before * 1000.0));
    EXPECT_LE(ticks, static_cast<int64_t>(after * 1000.0));
}

} // namespace

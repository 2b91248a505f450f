/*
 * Runs the wrapper over tables of text, width and expected result, with an invented advance
 * function so that each break can be worked out by adding tens and twenties. The wrapped text and
 * the expected text are both turned into UTF-8 before they are compared, so that a failure prints
 * readable characters instead of code numbers. The layout table is also checked for lost letters,
 * and the later tests cover colour markup, character spacing and the character classes behind the
 * break rules.
 */
#include "core/text/rkTextWrapper.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Spaces 5 wide, other ASCII 10, everything else (ideographs, full-width marks) 20.
float Advance(char16_t unit)
{
    if (unit == u' ')
        return 5;
    return unit < 0x80 ? 10 : 20;
}

// Encodes each UTF-16 unit on its own, so the texts must stay free of surrogate pairs, as those in
// the tables are. 一 is 0x4E00 and becomes E4 B8 80.
std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t unit : text) {
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
        } else if (unit < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
            out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        }
    }
    return out;
}

// The text with every line feed and space taken out: wrapping may only add line feeds and drop
// spaces at breaks.
std::u16string Letters(const std::u16string& text)
{
    std::u16string out;
    for (char16_t unit : text) {
        if (unit != u'\n' && unit != u' ')
            out.push_back(unit);
    }
    return out;
}

struct Case {
    const char* name = nullptr;
    std::u16string text;
    // In the units of Advance, so 45 holds four letters or two ideographs.
    float width = 0;
    std::u16string expected;
};

TEST(rkTextWrapper, BreaksLinesByTheRules)
{
    // In the first row "hello wo" takes 50 + 5 + 20 = 75 and the next letter would reach 85, so
    // the break goes back to the space. In "一二。三" the mark would end at 60 and may not start a
    // line, so 二 moves down with it although it would have fitted.
    const Case cases[] = {
        {"Latin breaks at the space, which is dropped", u"hello world", 80, u"hello\nworld"},
        {"every space at a break is dropped", u"aaa   bbb", 30, u"aaa\nbbb"},
        {"a text that fits is unchanged", u"short", 100, u"short"},
        {"line feeds stay and the spaces after them go", u"ab\n  cd", 100, u"ab\ncd"},
        {"ideographs break between any two", u"一二三四", 45, u"一二\n三四"},
        {"never before a closing mark", u"一二。三", 45, u"一\n二。\n三"},
        {"never before an ideographic comma", u"一二、三", 45, u"一\n二、\n三"},
        {"never after an opening quote", u"一“二三", 45, u"一\n“二\n三"},
        {"Latin then an ideograph break between them", u"ab一", 35, u"ab\n一"},
        {"Latin punctuation never starts a line after a break", u"一二!", 45, u"一\n二!"},
        // The fault this guards: a line without a break used to end the whole text.
        {"a long word breaks where it overflows", u"abcdefghij", 45, u"abcd\nefgh\nij"},
        {"a name after a short word breaks at the space first", u"to abcdefghij", 45, u"to\nabcd\nefgh\nij"},
        {"a character wider than the width stands alone", u"ab", 5, u"a\nb"},
        {"closing marks that fill a line still break", u"。。。。", 45, u"。。\n。。"},
        {"an empty text stays empty", u"", 10, u""},
    };
    const rkTextWrapper wrapper(Advance, 0);
    for (const Case& c : cases) {
        const std::u16string wrapped = wrapper.Wrap(c.text, c.width);
        EXPECT_EQ(Utf8(wrapped), Utf8(c.expected)) << c.name;
        // Compares with the input instead of the expected text, so a mistake in a table row cannot
        // hide dropped letters.
        EXPECT_EQ(Utf8(Letters(wrapped)), Utf8(Letters(c.text))) << c.name << ": text was lost";
    }
}

TEST(rkTextWrapper, CarriesColourMarkupAcrossBreaks)
{
    // A well-formed opening of six hex digits and its closing bracket add nothing to the width,
    // and a break inside a run adds no second opening. G is no hex digit, so the last row is ten
    // plain characters of 10 each, four to a line.
    const Case cases[] = {
        {"markup takes no room", u"[#FF0000#aaa]bb", 50, u"[#FF0000#aaa]bb"},
        {"a run open at a break continues on the next line", u"[#FF0000#aaa bbb]", 35, u"[#FF0000#aaa\nbbb]"},
        {"a break before a run leaves the markup on the new line", u"ab [#00FF00#cd]", 35, u"ab\n[#00FF00#cd]"},
        {"a run closed before the break", u"[#00FF00#ab] cd", 35, u"[#00FF00#ab]\ncd"},
        {"a break inside a long coloured word", u"[#0000FF#abcdef]", 45, u"[#0000FF#abcd\nef]"},
        {"malformed markup is measured as text", u"[#GG0000#]", 45, u"[#GG\n0000\n#]"},
    };
    const rkTextWrapper wrapper(Advance, 0);
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(wrapper.Wrap(c.text, c.width)), Utf8(c.expected)) << c.name;
}

TEST(rkTextWrapper, CountsCharacterSpacingBetweenGlyphs)
{
    // With spacing 2: "abc" is 10 + 2 + 10 + 2 + 10 = 34 wide.
    const rkTextWrapper wrapper(Advance, 2);
    // The limit is inclusive, and no spacing is counted after the last glyph: otherwise "abc"
    // would need 36 and break here.
    EXPECT_EQ(Utf8(wrapper.Wrap(u"abc", 34)), "abc");
    EXPECT_EQ(Utf8(wrapper.Wrap(u"abc", 33)), "ab\nc");
}

TEST(rkTextWrapper, ClassifiesCharacters)
{
    EXPECT_TRUE(rkTextWrapper::IsLatin(u'a'));
    EXPECT_TRUE(rkTextWrapper::IsLatin(u'\u011F')); // ğ
    EXPECT_FALSE(rkTextWrapper::IsLatin(u'\u00A0'));
    EXPECT_FALSE(rkTextWrapper::IsLatin(u'\u4E00'));
    // The temporary string lasts for the whole loop and leaves out the terminating zero that a
    // loop over the bare literal would visit. The marks ·＃＋－ are in this list and the next, so
    // they may neither start nor end a line.
    for (char16_t unit : std::u16string(u"!%),.:;>?]\x0F％）、”：；！，。？·＃＋－’…"))
        EXPECT_TRUE(rkTextWrapper::IsNoLineStart(unit)) << static_cast<int>(unit);
    for (char16_t unit : std::u16string(u"$(<[_（“·＃＋－‘"))
        EXPECT_TRUE(rkTextWrapper::IsNoLineEnd(unit)) << static_cast<int>(unit);
    EXPECT_FALSE(rkTextWrapper::IsNoLineStart(u'('));
    EXPECT_FALSE(rkTextWrapper::IsNoLineEnd(u')'));
}

} // namespace

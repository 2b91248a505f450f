/*
 * Tests the keyboard in two layers: the text rules of CKeyboardText on plain strings, then
 * CKeyboardImpl fed with SDL events. The keyboard reaches its edit box through the functions of an
 * EditBoxAccess, so a FakeBox stands behind the pointer and records what is written to it. Events
 * go through SDL's queue and come back by polling; those that HandleEvent does not take are
 * counted. Limits are in UTF-16 units and a negative limit means none.
 */
#include "platform/linux/window/KeyboardImpl.h"
#include "platform/linux/window/KeyboardText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(KeyboardText, LengthsAreCountedInUtf16Units)
{
    // The four-byte face lies above U+FFFF and needs a surrogate pair, so it counts 2, while a
    // two-byte or three-byte character counts 1. In the last case the literal is split before "b"
    // because a hex escape takes every hex digit after it, and "\x80b" would be read as one
    // number.
    const struct {
        const char* text = nullptr;
        int units = 0;
    } cases[] = {{"", 0}, {"abc", 3}, {"\xC3\xA9t\xC3\xA9", 3}, {"\xE6\x97\xA5\xE6\x9C\xAC", 2},
                 {"\xF0\x9F\x98\x80", 2}, {"a\xF0\x9F\x98\x80" "b", 4}};
    for (const auto& c : cases)
        EXPECT_EQ(CKeyboardText::Utf16Length(c.text), c.units) << c.text;
}

TEST(KeyboardText, AChangeIsTakenOnlyWhenTheResultKeepsWithinTheLimit)
{
    // The length after a change is current - range + replacement. Pasting 5 into 6 gives 11, over
    // 8; replacing 1 of 8 with 1 gives 8, which just fits.
    const struct {
        int maxLength = 0, current = 0, replacement = 0, range = 0;
        bool accepted = false;
    } cases[] = {
        {8, 6, 5, 0, false},  // pasting five into six
        {8, 7, 1, 0, true},   // typing into seven, once more
        {8, 8, 1, 0, false},  // and no further
        {8, 8, 1, 1, true},   // replacing one with one
        {0, 0, 1, 0, false},  // a box that takes nothing
        {-1, 500, 500, 0, true}, // no limit
    };
    for (const auto& c : cases)
        EXPECT_EQ(CKeyboardText::Accepts(c.maxLength, c.current, c.replacement, c.range), c.accepted)
            << c.maxLength << " " << c.current << "+" << c.replacement << "-" << c.range;
}

TEST(KeyboardText, ATooLongTextIsCutAtWholeCharacters)
{
    EXPECT_EQ(CKeyboardText::CutToLength("abcdef", 4), "abcd");
    EXPECT_EQ(CKeyboardText::CutToLength("abcdef", -1), "abcdef") << "a negative limit never cuts";
    // The face needs two units: with room for one it goes whole.
    EXPECT_EQ(CKeyboardText::CutToLength("ab\xF0\x9F\x98\x80", 3), "ab");
    // Three two-byte characters cut to 2 units leave four bytes: the limit counts units, not
    // bytes.
    EXPECT_EQ(CKeyboardText::CutToLength("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9");

    // Start cuts an overlong text the same way, unlike Insert, which refuses one.
    CKeyboardText text;
    text.Start("0123456789", 8);
    EXPECT_EQ(text.GetText(), "01234567");
}

TEST(KeyboardText, TypingPastingAndBackspaceKeepToTheLimit)
{
    // From six units, five more would make 11, so nothing is inserted. "g" makes seven and the
    // accented letter eight, so "h" is refused. Backspace then removes both bytes of that letter;
    // taking one would leave broken UTF-8.
    CKeyboardText text;
    text.Start("abcdef", 8);
    EXPECT_FALSE(text.Insert("12345")) << "a paste that does not fit is refused whole";
    EXPECT_EQ(text.GetText(), "abcdef");
    EXPECT_TRUE(text.Insert("g"));
    EXPECT_TRUE(text.Insert("\xC3\xA9"));
    EXPECT_FALSE(text.Insert("h"));
    EXPECT_TRUE(text.Backspace());
    EXPECT_EQ(text.GetText(), "abcdefg") << "backspace takes the whole last character";
    // A composition appears behind the text in GetShownText while the input method is still
    // working on it.
    text.SetComposition("\xE6\x97\xA5");
    EXPECT_EQ(text.GetShownText(), "abcdefg\xE6\x97\xA5");
    text.Start("", 8);
    EXPECT_FALSE(text.Backspace());
}

// An edit box as the bridge sees it.
struct FakeBox {
    std::string text;
    int maxLength = -1;
    // Each write in order, repeats included, so a test sees how often the box was written to and
    // not just its last text.
    std::vector<std::string> shown;
};

// The CEditBox pointer is only a handle here and is never used as a CEditBox. Casting it back is
// valid because each test passes the address of a FakeBox, which it declares before the keyboard
// so that it lives longer.
EditBoxAccess AccessTo()
{
    EditBoxAccess access;
    access.getText = [](CEditBox* box) { return reinterpret_cast<FakeBox*>(box)->text; };
    access.getMaxLength = [](CEditBox* box) { return reinterpret_cast<FakeBox*>(box)->maxLength; };
    access.setText = [](CEditBox* box, const std::string& text) {
        reinterpret_cast<FakeBox*>(box)->text = text;
        reinterpret_cast<FakeBox*>(box)->shown.push_back(text);
    };
    return access;
}

class KeyboardImplTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }

    // The events through SDL's queue; those the keyboard leaves are counted.
    int Deliver(CKeyboardImpl& keyboard, std::vector<SDL_Event> events)
    {
        // Events already queued, such as those SDL makes by itself, would otherwise be counted as
        // left over.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        for (SDL_Event& event : events)
            EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        int left = 0;
        SDL_Event event;
        while (SDL_PollEvent(&event))
            left += keyboard.HandleEvent(event) ? 0 : 1;
        return left;
    }

    static SDL_Event Typed(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // The event starts zeroed and the copy stops one byte short of the array, so the text
        // stays terminated; a longer one would be cut.
        std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
        return event;
    }
    static SDL_Event Composing(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTEDITING;
        std::strncpy(event.edit.text, text, sizeof(event.edit.text) - 1);
        return event;
    }
    static SDL_Event Key(SDL_Keycode key)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        return event;
    }
};

TEST_F(KeyboardImplTest, EveryChangeReachesTheBoxAtOnceWithinItsLimit)
{
    // The limit of 4 leaves room for "c" and one composed character. The first composition is only
    // two bytes of a three-byte character and is passed on as it is.
    FakeBox box{"ab", 4, {}};
    CKeyboardImpl keyboard(AccessTo());
    keyboard.OpenKeyboard(reinterpret_cast<CEditBox*>(&box));
    EXPECT_TRUE(keyboard.IsTyping());
    EXPECT_EQ(Deliver(keyboard, {Typed("c"), Composing("\xE6\x97"), Composing("\xE6\x97\xA5"), Typed("\xE6\x97\xA5"),
                                 Typed("x"), Key(SDLK_BACKSPACE), Key(SDLK_a)}),
              1)
        << "keys that are no editing go on to the window";
    // Six handled events make six writes. The third shows the composition, the fourth the same
    // text once typed, and the fifth follows the refused "x": the unchanged text is written again.
    // Backspace makes the sixth.
    EXPECT_THAT(box.shown, testing::ElementsAre("abc", "abc\xE6\x97", "abc\xE6\x97\xA5", "abc\xE6\x97\xA5",
                                                "abc\xE6\x97\xA5", "abc"));
}

TEST_F(KeyboardImplTest, ReturnStopsTypingButKeepsTheBoxAndCloseUnbindsIt)
{
    FakeBox box{"", -1, {}};
    CKeyboardImpl keyboard(AccessTo());
    keyboard.OpenKeyboard(reinterpret_cast<CEditBox*>(&box));
    // The queue keeps the order, so "more" is handled after Return has stopped the typing.
    Deliver(keyboard, {Typed("code"), Key(SDLK_RETURN), Typed("more")});
    EXPECT_EQ(box.text, "code") << "nothing is typed after Return";
    EXPECT_FALSE(keyboard.IsTyping());
    EXPECT_EQ(keyboard.GetEditBox(), reinterpret_cast<CEditBox*>(&box));
    keyboard.OpenKeyboard(reinterpret_cast<CEditBox*>(&box));
    Deliver(keyboard, {Typed("42")});
    EXPECT_EQ(box.text, "code42") << "opened again, it goes on from the box's text";
    keyboard.CloseKeyboard();
    EXPECT_EQ(keyboard.GetEditBox(), nullptr);
    // With no box bound, typed text is left to the caller.
    EXPECT_EQ(Deliver(keyboard, {Typed("x")}), 1);
    EXPECT_EQ(box.text, "code42");
}

} // namespace

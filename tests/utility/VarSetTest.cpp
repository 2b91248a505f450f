/*
 * Tests CVarSet, a growing list of typed items packed into one byte buffer, through its appenders,
 * readers, setters and loading from stored bytes. PackedBytes builds input without using the
 * class, and ExpectConsistent and WithoutAddresses decode its buffer independently, so a mistake
 * in the packing cannot hide behind a matching mistake in the reading. The tests cover values,
 * layout and growth first, then texts that are widened, aliased or cut, and finally SetData and
 * CopyFrom. A set loaded by SetData stays closed to appends until Clear is called.
 */
#include "utility/Var.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes packed items byte by byte, independently of CVarSet, to feed SetData.
class PackedBytes {
public:
    // Layout: type at byte 0, length at 2, four unused bytes at 4 and an eight-byte value field at
    // 8. Returns itself so that items can be chained.
    PackedBytes& Header(uint16_t type, uint16_t length, uint32_t value = 0)
    {
        Put16(type);
        Put16(length);
        Put32(0xdeadbeef); // unused bytes: readers must ignore them
        Put32(value);
        // Fills the upper half of the value field with rubbish. Ints and floats must be read from
        // the lower four bytes alone, and a text item's field must be replaced by a real address
        // on loading.
        Put32(0xfeedface);
        return *this;
    }
    PackedBytes& Int(int32_t value) { return Header(VAR_TYPE_INT, 4, static_cast<uint32_t>(value)); }
    PackedBytes& Float(float value)
    {
        uint32_t bits;
        // Copies the bit pattern; a cast would convert the number instead.
        std::memcpy(&bits, &value, 4);
        return Header(VAR_TYPE_FLOAT, 4, bits);
    }
    // The text bytes exactly as given (the caller includes the NUL or leaves it out).
    PackedBytes& Text(uint16_t type, const std::string& bytes, int lengthField = -1)
    {
        // A lengthField of 0 or more is written in place of the real length, which lets a case
        // claim more or fewer bytes than follow the header.
        Header(type, static_cast<uint16_t>(lengthField < 0 ? bytes.size() : lengthField));
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    PackedBytes& String(const std::string& text) { return Text(VAR_TYPE_STRING, std::string(text) + '\0'); }
    PackedBytes& Cut(size_t bytesDropped)
    {
        // Drops bytes from the end to imitate a truncated file. It must not be asked to drop more
        // than there are, because the unsigned size would wrap.
        m_bytes.resize(m_bytes.size() - bytesDropped);
        return *this;
    }
    const Bytes& Get() const { return m_bytes; }

private:
    void Put16(uint16_t v)
    {
        m_bytes.push_back(v & 0xff);
        m_bytes.push_back(v >> 8);
    }
    void Put32(uint32_t v)
    {
        Put16(v & 0xffff);
        Put16(v >> 16);
    }
    Bytes m_bytes;
};

uint16_t Read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

const uint8_t* Read64AsPointer(const uint8_t* p)
{
    // Starts at the highest byte because the field is little-endian; assembling it byte by byte
    // also works at odd offsets.
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | p[i];
    return reinterpret_cast<const uint8_t*>(v);
}

// Walks the packed bytes on its own and checks what every set must keep true: the items run
// back to back to the used size, the index lists them in order, and each text item's value
// field points at its own text. A set built by appends also keeps one byte free.
void ExpectConsistent(const CVarSet& set, bool builtByAppends = true)
{
    const uint8_t* data = set.GetData();
    int offset = 0;
    int index = 0;
    while (offset < set.GetSize()) {
        // Checked before the index is used, so a set with too few entries ends the walk. An ASSERT
        // here leaves only this function, and the calling test goes on.
        ASSERT_LT(index, set.Count());
        ASSERT_EQ(set.GetItem(index), data + offset) << "item " << index;
        const uint16_t type = Read16(data + offset);
        // Only text items take up bytes after the header. For other types the length field is
        // information and adds nothing to the step.
        int size = 16;
        if (type == VAR_TYPE_STRING || type == VAR_TYPE_WSTRING) {
            size += Read16(data + offset + 2);
            EXPECT_EQ(Read64AsPointer(data + offset + 8), data + offset + 16) << "item " << index;
        }
        offset += size;
        ++index;
    }
    EXPECT_EQ(offset, set.GetSize());
    EXPECT_EQ(index, set.Count());
    if (builtByAppends)
        EXPECT_LT(set.GetSize(), set.GetCapacity()) << "a byte stays free after every append";
    else
        EXPECT_LE(set.GetSize(), set.GetCapacity());
}

// The packed bytes with the value fields of text items blanked: those hold addresses.
Bytes WithoutAddresses(const uint8_t* data, int size)
{
    // Works on a copy, so the set keeps its addresses. The type and length fields that guide the
    // walk are not among the bytes blanked.
    Bytes bytes(data, data + size);
    int offset = 0;
    // Needs a whole header before reading one, so a shorter tail is left as it is.
    while (offset + 16 <= size) {
        const uint16_t type = Read16(&bytes[offset]);
        int itemSize = 16;
        if (type == VAR_TYPE_STRING || type == VAR_TYPE_WSTRING) {
            std::fill_n(bytes.begin() + offset + 8, 8, 0);
            itemSize += Read16(&bytes[offset + 2]);
        }
        offset += itemSize;
    }
    return bytes;
}

TEST(CVarSet, FreshSetReadsDefaults)
{
    CVarSet set;
    EXPECT_EQ(set.Count(), 0);
    EXPECT_EQ(set.GetSize(), 0);
    // The starting capacity is the set's built-in buffer; the heap comes into use when an append
    // outgrows it.
    EXPECT_EQ(set.GetCapacity(), 256);
    for (int index : {-1, 0, 1}) {
        EXPECT_EQ(set.GetType(index), -1);
        EXPECT_EQ(set.GetInt(index), 0);
        EXPECT_EQ(set.GetFloat(index), 0.0f);
        // A missing text reads as an empty string, never as a null pointer, so the result can go
        // straight to string functions.
        ASSERT_NE(set.GetString(index), nullptr);
        EXPECT_STREQ(set.GetString(index), "");
        EXPECT_TRUE(set.GetString2(index).empty());
        EXPECT_TRUE(set.GetBool(index)) << "the default of a boolean is true";
        EXPECT_EQ(set.GetPointer(index), nullptr);
        EXPECT_EQ(set.GetItem(index), nullptr);
    }
}

// Each reader answers only for its own type; every other item and every index out of range
// gives the default, with no conversion.
TEST(CVarSet, ReadersNeverConvertBetweenTypes)
{
    int object = 0;
    CVarSet set;
    set.AddInt(7);
    set.AddFloat(1.5f);
    set.AddString("seven");
    // False is used because true is the default; a stored true could not be told from a failed
    // read.
    set.AddBool(false);
    set.AddPointer(&object);

    struct Expected {
        int type = 0;
        int intValue = 0;
        float floatValue = 0;
        const char* text = nullptr;
        bool boolValue = false;
        void* pointer = nullptr;
    };
    const Expected table[] = {
        {VAR_TYPE_INT, 7, 0.0f, "", true, nullptr},         {VAR_TYPE_FLOAT, 0, 1.5f, "", true, nullptr},
        {VAR_TYPE_STRING, 0, 0.0f, "seven", true, nullptr}, {VAR_TYPE_BOOL, 0, 0.0f, "", false, nullptr},
        {VAR_TYPE_POINTER, 0, 0.0f, "", true, &object},     {-1, 0, 0.0f, "", true, nullptr},
    };
    // Index 5 is one past the last item and matches the final row of defaults.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(set.GetType(i), table[i].type);
        EXPECT_EQ(set.GetInt(i), table[i].intValue);
        EXPECT_EQ(set.GetFloat(i), table[i].floatValue);
        EXPECT_STREQ(set.GetString(i), table[i].text);
        EXPECT_EQ(set.GetBool(i), table[i].boolValue);
        EXPECT_EQ(set.GetPointer(i), table[i].pointer);
    }
    EXPECT_EQ(set.Count(), 5);
}

TEST(CVarSet, SettersChangeOnlyItemsOfTheirOwnType)
{
    int first = 0;
    int second = 0;
    CVarSet set;
    set.AddInt(7);
    set.AddFloat(1.5f);
    set.AddString("abc");
    set.AddBool(true);
    set.AddPointer(&first);
    uint8_t* wide = set.AddItem(VAR_TYPE_WSTRING, 4);
    // An appended wide item has its text area reserved but not filled. The text goes in after the
    // 16 header bytes, and its four bytes hold one character and the NUL unit.
    const char16_t wideText[2] = {u'a', 0};
    std::memcpy(wide + 16, wideText, 4);
    const Bytes before(set.GetData(), set.GetData() + set.GetSize());

    // Calls every setter on each item it does not own and on the indexes -1 and 6, just outside
    // the six items. SetString2 also runs on the wide text at index 5 and still has no effect.
    for (int i = -1; i <= 6; ++i) {
        if (i != 0)
            set.SetInt(i, 99);
        if (i != 1)
            set.SetFloat(i, 9.5f);
        if (i != 2)
            set.SetString(i, "x");
        if (i != 3)
            set.SetBool(i, false);
        if (i != 4)
            set.SetPointer(i, &second);
        set.SetString2(i, u"zz");
    }
    EXPECT_EQ(Bytes(set.GetData(), set.GetData() + set.GetSize()), before)
        << "writers of another type and SetString2 change nothing";

    set.SetInt(0, -3);
    set.SetFloat(1, 2.25f);
    set.SetBool(3, false);
    set.SetPointer(4, &second);
    EXPECT_EQ(set.GetInt(0), -3);
    EXPECT_EQ(set.GetFloat(1), 2.25f);
    EXPECT_FALSE(set.GetBool(3));
    EXPECT_EQ(set.GetPointer(4), &second);
    EXPECT_EQ(set.GetString2(5), u"a");
    // A null text is ignored and does not empty the item.
    set.SetString(2, nullptr);
    EXPECT_STREQ(set.GetString(2), "abc");
}

// The byte form is a file format: headers of 16 bytes, little-endian, no alignment.
TEST(CVarSet, PacksItemsByteForByte)
{
    int object = 0;
    CVarSet set;
    set.AddString("ab");
    set.AddInt(5);
    set.AddFloat(1.0f);
    set.AddBool(true);
    set.AddPointer(&object);
    set.AddInt(-2);

    // The text item takes 16 header bytes and three for "ab" with its NUL. All later items
    // therefore start at odd offsets, as no padding is inserted.
    ASSERT_EQ(set.GetSize(), 19 + 16 + 16 + 16 + 16 + 16);
    const uint8_t* data = set.GetData();
    const Bytes expectedStart = {
        3, 0,    3,    0, 0, 0, 0, 0,   /* address */ 0,
        0, 0,    0,    0, 0, 0, 0, 'a', 'b',
        0, // text at 0
        0, 0,    4,    0, 0, 0, 0, 0,   5,
        0, 0,    0,    0, 0, 0, 0, // int at 19
        1, 0,    4,    0, 0, 0, 0, 0,   0,
        0, 0x80, 0x3f, 0, 0, 0, 0, // float at 35
        6, 0,    1,    0, 0, 0, 0, 0,   1,
        0, 0,    0,    0, 0, 0, 0, // bool at 51
    };
    // The first four items end at 19 + 3 * 16 = 67. The text's address differs from run to run, so
    // it is blanked here and checked separately below.
    EXPECT_EQ(WithoutAddresses(data, 67), expectedStart);
    EXPECT_EQ(Read64AsPointer(data + 8), data + 16);

    const uint8_t* pointerItem = data + 67;
    EXPECT_EQ(Read16(pointerItem), VAR_TYPE_POINTER);
    // A pointer fills the whole value field, unlike an int or a float, whose length is 4.
    EXPECT_EQ(Read16(pointerItem + 2), 8);
    EXPECT_EQ(Read64AsPointer(pointerItem + 8), reinterpret_cast<const uint8_t*>(&object));
    const Bytes lastInt(data + 83, data + 99);
    // -2 is stored as 0xfffffffe in the lower four bytes; the upper four stay 0 and are not
    // sign-extended.
    EXPECT_EQ(lastInt, (Bytes{0, 0, 4, 0, 0, 0, 0, 0, 0xfe, 0xff, 0xff, 0xff, 0, 0, 0, 0}));
    ExpectConsistent(set);
}

struct GrowthCase {
    const char* name = nullptr;
    std::vector<int> textLengths; // -1 appends an int
    int size = 0;
    int capacity = 0;
};

// The buffer doubles while the used size plus the new item would reach the capacity, so one
// byte always stays free.
TEST(CVarSet, GrowsByDoublingBeforeTheBufferFills)
{
    // Fifteen ints use 240 bytes. A sixteenth would make exactly 256, which already counts as
    // full, so the buffer doubles to 512. The 600-character text needs 16 + 600 + 1 = 617 bytes
    // and passes over 512 to reach 1024.
    const GrowthCase cases[] = {
        {"fifteen ints stay inline", std::vector<int>(15, -1), 240, 256},
        {"the sixteenth int would fill it", std::vector<int>(16, -1), 256, 512},
        {"a text filling all but one byte", {256 - 16 - 2}, 255, 256},
        {"a text filling every byte", {256 - 16 - 1}, 256, 512},
        {"a long text doubles twice", {600}, 617, 1024},
    };
    for (const GrowthCase& c : cases) {
        SCOPED_TRACE(c.name);
        CVarSet set;
        for (int length : c.textLengths) {
            if (length < 0)
                set.AddInt(1);
            else
                set.AddString(std::string(length, 'x').c_str());
        }
        EXPECT_EQ(set.GetSize(), c.size);
        EXPECT_EQ(set.GetCapacity(), c.capacity);
        ExpectConsistent(set);
    }
}

TEST(CVarSet, ItemsSurviveGrowthAndClearKeepsTheBuffer)
{
    CVarSet set;
    set.AddString("first");
    set.AddInt(42);
    const std::string longText(600, 'q');
    set.AddString(longText.c_str());
    set.AddFloat(-0.5f);
    // The first two items use 38 bytes and the long text 617. The total of 655 exceeds 512, so
    // both earlier items have to be carried into the new buffer.
    EXPECT_EQ(set.GetCapacity(), 1024);
    EXPECT_STREQ(set.GetString(0), "first");
    EXPECT_EQ(set.GetInt(1), 42);
    EXPECT_EQ(set.GetString(2), longText);
    EXPECT_EQ(set.GetFloat(3), -0.5f);
    ExpectConsistent(set);

    set.Clear();
    EXPECT_EQ(set.Count(), 0);
    EXPECT_EQ(set.GetSize(), 0);
    // Clear gives up the items but not the memory, so refilling a set of similar size needs no new
    // growth.
    EXPECT_EQ(set.GetCapacity(), 1024);
    set.AddInt(3);
    EXPECT_EQ(set.GetInt(0), 3);
    // Item 1 existed before Clear; its old bytes may still be in the buffer but must not be
    // reachable by index.
    EXPECT_EQ(set.GetType(1), -1);
}

TEST(CVarSet, SetStringWritesShorterTextsInPlace)
{
    CVarSet set;
    set.AddString("hello");
    set.AddInt(9);
    set.SetString(0, "hi");
    EXPECT_STREQ(set.GetString(0), "hi");
    // The length marks how much room the item has, not how long its current text is. Keeping it at
    // 6 means later items need not move, and a longer text can use the room again.
    EXPECT_EQ(CVarSet::ItemLength(set.GetItem(0)), 6) << "the item keeps its length";
    EXPECT_EQ(set.GetSize(), 22 + 16);
    // Only "hi" and its NUL are written; the rest of "hello" remains behind them.
    EXPECT_EQ(std::string(CVarSet::ItemText(set.GetItem(0)), 6), std::string("hi\0lo\0", 6));
    set.SetString(0, "world"); // five characters still fit a length of six
    EXPECT_STREQ(set.GetString(0), "world");
    EXPECT_EQ(set.GetInt(1), 9);
}

// A text as long as the item's length or longer widens the item by its own length; every later
// item moves and still reads its value.
TEST(CVarSet, SetStringWidensTheItemAndMovesLaterItems)
{
    struct Case {
        const char* initial = nullptr;
        const char* replacement = nullptr;
        // The old length, NUL included, plus the characters of the new text. For "ab" replaced by
        // "abc" that is 3 + 3 = 6, although 4 bytes would do.
        int lengthAfter = 0;
    };
    static const std::string longest(300, 'w');
    // The first case is the boundary: three characters against a length of 3 leave no room for the
    // NUL, so the item has to widen.
    const Case cases[] = {
        {"ab", "abc", 3 + 3},
        {"", "z", 1 + 1},
        {"ab", "a much longer text than before", 3 + 30},
        {"x", longest.c_str(), 2 + 300},
    };
    for (const Case& c : cases) {
        const std::string replacement = c.replacement;
        SCOPED_TRACE(replacement);
        CVarSet set;
        set.AddInt(1);
        set.AddString(c.initial);
        set.AddString("odd");
        set.AddFloat(2.5f);
        set.AddString("last text");
        const int sizeBefore = set.GetSize();
        const int initialLength = static_cast<int>(std::strlen(c.initial)) + 1;

        set.SetString(1, replacement.c_str());
        EXPECT_EQ(set.GetString(1), replacement);
        EXPECT_EQ(CVarSet::ItemLength(set.GetItem(1)), c.lengthAfter);
        // The set grows by exactly the number of characters in the replacement. In the first case
        // that is from 97 to 100 bytes.
        EXPECT_EQ(set.GetSize(), sizeBefore + c.lengthAfter - initialLength);
        EXPECT_EQ(set.GetInt(0), 1);
        EXPECT_STREQ(set.GetString(2), "odd");
        EXPECT_EQ(set.GetFloat(3), 2.5f);
        EXPECT_STREQ(set.GetString(4), "last text");
        // Moving the later items also changes where their texts lie, so their address fields must
        // be rewritten; this check finds any that still point to the old place.
        ExpectConsistent(set);
    }
}

// Texts handed in from the set itself must survive the buffer moving under them.
TEST(CVarSet, TextsTakenFromTheSetItselfAreCopiedFirst)
{
    CVarSet set;
    set.AddString("a");
    set.AddString(std::string(200, 'b').c_str());
    // The set holds 18 + 217 = 235 bytes here, and widening by 200 makes 435, so the buffer is
    // replaced while the argument still points into it.
    set.SetString(0, set.GetString(1)); // widening moves the buffer to the heap
    EXPECT_EQ(set.GetString(0), std::string(200, 'b'));
    // Another 217 bytes make 652, more than 512, so the same danger arises in an append.
    set.AddString(set.GetString(0)); // and again
    EXPECT_EQ(set.GetString(2), std::string(200, 'b'));
    ExpectConsistent(set);
}

TEST(CVarSet, TextsLongerThanAnItemHoldsAreCutAndReported)
{
    // Must exist before the texts are added, so that the messages about cutting are captured.
    LogCapture log;
    const std::string huge(70000, 'h');
    CVarSet set;
    set.AddString(huge.c_str());
    set.AddInt(5);
    // The length field has 16 bits and includes the NUL, which leaves 0xfffe characters for the
    // text.
    EXPECT_EQ(CVarSet::ItemLength(set.GetItem(0)), 0xffff);
    EXPECT_EQ(set.GetString(0), huge.substr(0, 0xfffe));
    EXPECT_EQ(set.GetInt(1), 5);
    EXPECT_TRUE(log.Reported("cut"));

    CVarSet widened;
    widened.AddString(std::string(40000, 'a').c_str());
    widened.AddInt(6);
    widened.SetString(0, std::string(50000, 'c').c_str());
    // Widening would give 40001 + 50000 = 90001, so the length stops at 0xffff. The 50000
    // characters still fit and are not cut.
    EXPECT_EQ(CVarSet::ItemLength(widened.GetItem(0)), 0xffff);
    EXPECT_EQ(widened.GetString(0), std::string(50000, 'c'));
    widened.SetString(0, huge.c_str());
    EXPECT_EQ(widened.GetString(0), huge.substr(0, 0xfffe));
    EXPECT_EQ(widened.GetInt(1), 6);
    ExpectConsistent(widened);
}

TEST(CVarSet, AddItemReservesTheTextAreaAfterTheHeader)
{
    CVarSet set;
    set.AddInt(1);
    uint8_t* wide = set.AddItem(VAR_TYPE_WSTRING, 6);
    const char16_t text[3] = {u'h', u'\u00e9', 0};
    std::memcpy(wide + 16, text, 6);
    // The item is no text, so its length of 2 reserves nothing and it takes 16 bytes.
    uint8_t* custom = set.AddItem(VAR_TYPE_INT_SIZED_9, 2);
    // The pointer returned by AddItem holds until the buffer moves. The three items need 54 bytes,
    // so no growth happens between taking the pointer and this check.
    EXPECT_EQ(wide, set.GetData() + 16);
    EXPECT_EQ(custom, set.GetData() + 16 + 22);
    EXPECT_EQ(set.GetType(1), VAR_TYPE_WSTRING);
    EXPECT_EQ(set.GetString2(1), u"h\u00e9");
    EXPECT_EQ(set.GetType(2), VAR_TYPE_INT_SIZED_9);
    EXPECT_EQ(CVarSet::ItemLength(set.GetItem(2)), 2) << "the length is written unchanged";
    EXPECT_EQ(set.GetInt(2), 0) << "GetInt reads ints only";
    EXPECT_EQ(set.GetSize(), 16 + 22 + 16);
    ExpectConsistent(set);
}

CVarSet& FillMixed(CVarSet& set, int count)
{
    // Appends to whatever the set holds. Text lengths run from 0 to 10, so a long fill includes
    // empty texts, the first at i = 11.
    for (int i = 0; i < count; ++i) {
        switch (i % 3) {
        case 0:
            set.AddInt(i * 1000 - 7);
            break;
        case 1:
            set.AddFloat(i * 0.25f);
            break;
        default:
            set.AddString(std::string(i % 11, static_cast<char>('a' + i % 26)).c_str());
        }
    }
    return set;
}

TEST(CVarSet, PackedBytesReadBackIntoTheSameItems)
{
    for (int count : {0, 5, 200}) {
        SCOPED_TRACE(count);
        CVarSet original;
        FillMixed(original, count);
        // The copied bytes still hold text addresses of the original's buffer, so loading has to
        // replace them with addresses in its own.
        const Bytes packed(original.GetData(), original.GetData() + original.GetSize());

        CVarSet copy;
        EXPECT_EQ(copy.SetData(packed.data(), static_cast<int>(packed.size())), count);
        ASSERT_EQ(copy.Count(), count);
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(copy.GetType(i), original.GetType(i)) << i;
            EXPECT_EQ(copy.GetInt(i), original.GetInt(i)) << i;
            EXPECT_EQ(copy.GetFloat(i), original.GetFloat(i)) << i;
            EXPECT_STREQ(copy.GetString(i), original.GetString(i)) << i;
        }
        ASSERT_EQ(copy.GetSize(), original.GetSize());
        EXPECT_EQ(WithoutAddresses(copy.GetData(), copy.GetSize()), WithoutAddresses(packed.data(), original.GetSize()))
            << "the bytes come back exactly, apart from the text addresses";
        if (count > 0)
            ExpectConsistent(copy, false);
    }
}

struct DamagedCase {
    const char* name = nullptr;
    Bytes bytes;
    // What SetData returns: the number of items, or -1 when it meets a type that stored bytes may
    // not hold.
    int result = 0;
    // The items the set holds afterwards. A refused type is still entered before the walk ends, so
    // this can be above 0 when the result is -1.
    int count = 0;
};

// Stored bytes hold ints, floats, texts and integer-sized values only; the walk stops at a cut
// item or at a text whose NUL is not inside both its length and the bytes.
TEST(CVarSet, SetDataStopsAtDamage)
{
    // Int, bool, int gives -1 with a count of 2: the bool is entered and the second int is never
    // reached. A cut or unterminated item is not entered and gives no error, just the number of
    // items before it.
    const DamagedCase cases[] = {
        {"no bytes", {}, 0, 0},
        {"shorter than a header", PackedBytes().Int(1).Cut(1).Get(), 0, 0},
        {"a boolean second item", PackedBytes().Int(1).Header(VAR_TYPE_BOOL, 1, 1).Int(3).Get(), -1, 2},
        {"a pointer item", PackedBytes().Header(VAR_TYPE_POINTER, 8).Int(3).Get(), -1, 1},
        {"code 2", PackedBytes().Int(1).Header(2, 4).Get(), -1, 2},
        {"code 5", PackedBytes().Header(5, 4).Get(), -1, 1},
        {"code 7", PackedBytes().Header(7, 4).Get(), -1, 1},
        {"code 10", PackedBytes().String("a").Header(10, 4).Get(), -1, 2},
        {"code 0xffff", PackedBytes().Header(0xffff, 0).Get(), -1, 1},
        {"integer-sized values are accepted", PackedBytes().Header(VAR_TYPE_INT_SIZED_9, 4, 8).Int(2).Get(), 2, 2},
        {"cut in the third header", PackedBytes().Int(1).Float(2).Int(3).Cut(5).Get(), 2, 2},
        {"cut in the third text", PackedBytes().Int(1).String("ab").String("cdef").Cut(2).Get(), 2, 2},
        {"length past the bytes", PackedBytes().String("ab").Text(VAR_TYPE_STRING, "xyz", 9).Get(), 1, 1},
        {"no NUL within the length", PackedBytes().String("ab").Text(VAR_TYPE_STRING, "xyz").Int(4).Get(), 1, 1},
        {"NUL only after the length", PackedBytes().Text(VAR_TYPE_STRING, std::string("xyz\0", 4), 3).Int(4).Get(), 0,
         0},
        {"an empty text area", PackedBytes().Text(VAR_TYPE_STRING, "").Int(4).Get(), 0, 0},
        {"an early NUL is enough", PackedBytes().Text(VAR_TYPE_STRING, std::string("ab\0cd", 5)).Int(4).Get(), 2, 2},
        {"a wide text", PackedBytes().Text(VAR_TYPE_WSTRING, std::string("h\0i\0\0\0", 6)).Int(4).Get(), 2, 2},
        {"a wide text with no NUL unit", PackedBytes().Text(VAR_TYPE_WSTRING, std::string("h\0i\0\0", 5)).Int(4).Get(),
         0, 0},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An exact-size copy, so that any read past the bytes shows up under AddressSanitizer.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[c.bytes.size() + 1]);
        std::copy(c.bytes.begin(), c.bytes.end(), exact.get());
        CVarSet set;
        // Result and count are checked apart because they differ when a type is refused.
        EXPECT_EQ(set.SetData(exact.get(), static_cast<int>(c.bytes.size())), c.result);
        EXPECT_EQ(set.Count(), c.count);
    }
}

TEST(CVarSet, SetDataReadsWhatItEntered)
{
    const Bytes bytes = PackedBytes().Int(-9).Header(VAR_TYPE_BOOL, 1, 0).Int(3).Get();
    CVarSet set;
    EXPECT_EQ(set.SetData(bytes.data(), static_cast<int>(bytes.size())), -1);
    EXPECT_EQ(set.GetInt(0), -9);
    EXPECT_EQ(set.GetType(1), VAR_TYPE_BOOL);
    // The refused item can be read like any other. The stored false differs from the default of
    // true, which shows that the value comes from the bytes.
    EXPECT_FALSE(set.GetBool(1));
    EXPECT_EQ(set.GetType(2), -1);

    // The first item takes 16 + 5 = 21 bytes, so the wide text starts at the odd offset 37 and its
    // reader cannot rely on alignment. The early NUL ends the first text, but the next item begins
    // after the full length.
    const Bytes texts = PackedBytes()
                            .Text(VAR_TYPE_STRING, std::string("ab\0cd", 5))
                            .Text(VAR_TYPE_WSTRING, std::string("o\0k\0\0\0", 6))
                            .Float(0.75f)
                            .Get();
    EXPECT_EQ(set.SetData(texts.data(), static_cast<int>(texts.size())), 3) << "SetData replaces the content";
    EXPECT_STREQ(set.GetString(0), "ab");
    EXPECT_EQ(set.GetString2(1), u"ok");
    EXPECT_EQ(set.GetFloat(2), 0.75f);
    ExpectConsistent(set, false);

    // A negative size counts as no bytes, and the earlier content still goes.
    EXPECT_EQ(set.SetData(texts.data(), -4), 0);
    EXPECT_EQ(set.Count(), 0);
    EXPECT_EQ(set.GetSize(), 0);
}

// Appending to a set filled from bytes is a programming error; it is refused rather than left
// to loop or to mix up which buffer the set owns. Clear makes the set writable again.
TEST(CVarSetDeathTest, SetFilledFromBytesIsReadOnly)
{
    // 35 bytes fit the built-in buffer of 256 and 333 bytes do not, so the loop covers both sizes.
    const Bytes small = PackedBytes().String("ab").Int(2).Get();
    const Bytes large = PackedBytes().String(std::string(300, 'l')).Int(2).Get();
    for (const Bytes* bytes : {&small, &large}) {
        CVarSet set;
        ASSERT_EQ(set.SetData(bytes->data(), static_cast<int>(bytes->size())), 2);
        // The append dies in a child process, so the set in this process is unchanged and can be
        // used for the next checks.
        EXPECT_DEATH(set.AddInt(1), "!m_readOnly");
        // 400 characters would widen the item, and that needs the same freedom to move the buffer
        // as an append.
        EXPECT_DEATH(set.SetString(0, std::string(400, 'w').c_str()), "!m_readOnly");
        set.SetString(0, "z"); // fits in place: the bytes do not move
        EXPECT_STREQ(set.GetString(0), "z");
        set.SetInt(1, 8);
        EXPECT_EQ(set.GetInt(1), 8);

        set.Clear();
        // A hundred items outgrow the built-in buffer, which shows that growth works again after
        // Clear.
        FillMixed(set, 100);
        EXPECT_EQ(set.Count(), 100);
        ExpectConsistent(set);
    }
    CVarSet empty;
    // Loading nothing still makes the set read-only, although it looks the same as a fresh one.
    EXPECT_EQ(empty.SetData(nullptr, 0), 0);
    EXPECT_DEATH(empty.AddString("a"), "!m_readOnly");
}

TEST(CVarSet, CopyFromCopiesEveryKindButWideTexts)
{
    int object = 0;
    CVarSet source;
    source.AddInt(-4);
    source.AddFloat(3.5f);
    uint8_t* wide = source.AddItem(VAR_TYPE_WSTRING, 4);
    std::memset(wide + 16, 0, 4);
    source.AddString("text");
    source.AddBool(false);
    source.AddPointer(&object);
    uint8_t* sized = source.AddItem(VAR_TYPE_INT_SIZED_9, 4);
    // Byte 8 is the lowest byte of the value field, so the item holds 77.
    sized[8] = 77;

    CVarSet copy;
    FillMixed(copy, 40); // old content goes
    copy.CopyFrom(source);
    ASSERT_EQ(copy.Count(), 6);
    EXPECT_EQ(copy.GetInt(0), -4);
    EXPECT_EQ(copy.GetFloat(1), 3.5f);
    // The wide text at source index 2 is left out, so this item and the ones after it move down by
    // one. Indexes into the source are not valid for the copy.
    EXPECT_STREQ(copy.GetString(2), "text");
    EXPECT_EQ(copy.GetType(3), VAR_TYPE_BOOL);
    EXPECT_FALSE(copy.GetBool(3));
    EXPECT_EQ(copy.GetPointer(4), &object);
    EXPECT_EQ(copy.GetType(5), VAR_TYPE_INT) << "an integer-sized value becomes an int";
    // The 77 does not carry over. The copy holds 0, the same answer GetInt gives for an item of
    // this type.
    EXPECT_EQ(copy.GetInt(5), 0);
    ExpectConsistent(copy);

    // Clearing the target before reading the source would empty both here, since they are the same
    // set.
    copy.CopyFrom(copy);
    EXPECT_EQ(copy.Count(), 6) << "copying a set onto itself keeps it";
}

} // namespace

/*
 * Exercises a table of named, typed entries through its public calls: adding, reading, setting,
 * packing into a CVarSet and unpacking from bytes. Each test builds its own tables, so nothing
 * passes from one test to the next. The packing tests flatten a CVarSet with Items and compare
 * whole lists. The save and load tests chain the helpers: Define fills a table, SaveTable packs
 * its saved entries to bytes, and Unpack lays those bytes over a second table that has its
 * definitions already. That order matters, because the first Add of a name fixes the entry's kind
 * and save flag.
 */
#include "utility/Property.h"

#include "utility/Var.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CProperty, AddCreatesEachKindFromItsInitialValue)
{
    const int seven = 7;
    const float half = 0.5f;
    const uint8_t yes = 1;
    int object = 0;
    struct Case {
        const char* name = nullptr;
        uint16_t type = 0;
        const void* initial = nullptr;
        int length = 0;
        int intValue = 0;
        float floatValue = 0;
        std::string text;
        void* pointer = nullptr;
    };
    // The columns are the name, kind and initial value, then the expected length and the result of
    // each getter. A null initial value gives zero or an empty text. The recorded length is 4 for
    // the number kinds, 8 for a pointer and the character count for a text, so "abc" gives 3, but
    // a null or empty text records 32.
    const Case cases[] = {
        {"Int", VAR_TYPE_INT, &seven, 4, 7, 0.0f, "", nullptr},
        {"IntNull", VAR_TYPE_INT, nullptr, 4, 0, 0.0f, "", nullptr},
        {"Float", VAR_TYPE_FLOAT, &half, 4, 0, 0.5f, "", nullptr},
        {"FloatNull", VAR_TYPE_FLOAT, nullptr, 4, 0, 0.0f, "", nullptr},
        {"Text", VAR_TYPE_STRING, "abc", 3, 0, 0.0f, "abc", nullptr},
        {"TextNull", VAR_TYPE_STRING, nullptr, 32, 0, 0.0f, "", nullptr},
        {"TextEmpty", VAR_TYPE_STRING, "", 32, 0, 0.0f, "", nullptr},
        {"Five", VAR_TYPE_INT_SIZED_5, &seven, 4, 7, 0.0f, "", nullptr},
        {"Bool", VAR_TYPE_BOOL, &yes, 4, 1, 0.0f, "", nullptr},
        {"Seven", VAR_TYPE_INT_SIZED_7, nullptr, 4, 0, 0.0f, "", nullptr},
        {"Pointer", VAR_TYPE_POINTER, &object, 8, 0, 0.0f, "", &object},
    };
    CProperty table;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPropertyEntry* entry = table.Add(c.name, c.type, c.initial, 1);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetName(), c.name);
        EXPECT_EQ(entry->GetHash(), rkNameHash(c.name));
        EXPECT_EQ(entry->GetSave(), 1);
        EXPECT_EQ(table.Type(c.name), c.type);
        EXPECT_EQ(entry->GetLength(), c.length);
        // Every getter is called on every kind. One that does not match the kind must give its
        // default rather than convert: the Int row holds 7, yet expects 0.0 from GetFloat and an
        // empty text from GetString.
        EXPECT_EQ(entry->GetInt(), c.intValue);
        EXPECT_EQ(entry->GetFloat(), c.floatValue);
        EXPECT_EQ(entry->GetString(), c.text);
        EXPECT_EQ(entry->GetPointer(), c.pointer);
        EXPECT_EQ(table.GetEntry(c.name), entry);
    }
    EXPECT_EQ(table.Count(), 11);
}

TEST(CProperty, AddOfAnExistingNameReturnsItUnchanged)
{
    const int one = 1;
    const float two = 2.0f;
    CProperty table;
    CPropertyEntry* first = table.Add("Volume", VAR_TYPE_INT, &one, 1);
    // The second call differs in kind, value and save flag, and none of the three may reach the
    // entry that is already there.
    EXPECT_EQ(table.Add("Volume", VAR_TYPE_FLOAT, &two, 0), first);
    EXPECT_EQ(table.Type("Volume"), VAR_TYPE_INT);
    EXPECT_EQ(table.GetInt("Volume"), 1);
    EXPECT_EQ(first->GetSave(), 1);
    EXPECT_EQ(table.Count(), 1);
}

// "Az" and "B\xf7" share a hash; each name still has its own entry.
TEST(CProperty, NamesSharingAHashAreSeparateEntries)
{
    const int one = 1;
    const int two = 2;
    CProperty table;
    CPropertyEntry* first = table.Add("Az", VAR_TYPE_INT, &one, 1);
    // Checked before the second name is added: a lookup that compared only hashes would find "Az"
    // here.
    EXPECT_FALSE(table.Find("B\xf7"));
    CPropertyEntry* second = table.Add("B\xf7", VAR_TYPE_STRING, nullptr, 0);
    EXPECT_NE(first, second);
    // The entry of this name is a text, so SetInt must do nothing, and it must not reach "Az"
    // through the shared hash either.
    table.SetInt("B\xf7", 5);
    table.SetString("B\xf7", "text");
    EXPECT_EQ(table.GetInt("Az"), 1);
    EXPECT_STREQ(table.GetString("B\xf7"), "text");
    table.SetInt("Az", two);
    EXPECT_EQ(table.GetInt("Az"), 2);
    EXPECT_EQ(table.Count(), 2);
}

TEST(CProperty, MissingNamesAndOtherKindsGiveDefaultsAndIgnoreSetters)
{
    const int three = 3;
    const float half = 0.5f;
    CProperty table;
    table.Add("I", VAR_TYPE_INT, &three, 0);
    table.Add("F", VAR_TYPE_FLOAT, &half, 0);
    table.Add("S", VAR_TYPE_STRING, "s", 0);
    table.Add("B", VAR_TYPE_BOOL, nullptr, 0);

    // Each entry gets just the setters that do not match its kind, so its first value must
    // survive: "I" is sent 9.0 and "nine" and still reads 3. "B" and "Missing" match none of the
    // three and get all of them.
    for (const char* name : {"I", "F", "S", "B", "Missing"}) {
        SCOPED_TRACE(name);
        const std::string n = name;
        if (n != "I")
            table.SetInt(name, 9);
        if (n != "F")
            table.SetFloat(name, 9.0f);
        if (n != "S")
            table.SetString(name, "nine");
        EXPECT_EQ(table.GetInt(name), n == "I" ? 3 : 0);
        EXPECT_EQ(table.GetFloat(name), n == "F" ? 0.5f : 0.0f);
        EXPECT_STREQ(table.GetString(name), n == "S" ? "s" : "");
    }
    EXPECT_EQ(table.Type("Missing"), -1);
    EXPECT_FALSE(table.Find("Missing"));
    EXPECT_EQ(table.GetEntry("Missing"), nullptr);
    EXPECT_EQ(table.GetEntry("B")->GetInt(), 0) << "only kind 0 takes SetInt";
    EXPECT_EQ(table.Count(), 4) << "setters never create entries";
}

TEST(CProperty, SetFloatIgnoresChangesBelowTheTolerance)
{
    // Each value is set over a stored 1.0. A step of 0.000001 or 0.000005 is dropped and the old
    // value stays, while 0.00002 is stored. The -1.0 case shows that the size of the difference
    // counts and not its sign: a signed test would take -2 for a tiny change.
    const struct {
        float next = 0;
        float stored = 0;
    } cases[] = {
        {1.000001f, 1.0f}, {0.999995f, 1.0f}, {1.0001f, 1.0001f}, {-1.0f, -1.0f}, {1.00002f, 1.00002f},
    };
    for (const auto& c : cases) {
        const float one = 1.0f;
        // A new table for each case keeps the comparison against 1.0 and not against what the case
        // before stored.
        CProperty table;
        table.Add("Scale", VAR_TYPE_FLOAT, &one, 0);
        table.SetFloat("Scale", c.next);
        EXPECT_EQ(table.GetFloat("Scale"), c.stored) << c.next;
    }
}

// A text entry's buffer holds twice its recorded length; a text that does not fit with its NUL
// replaces it with one of twice its own length.
TEST(CProperty, SetStringReplacesTheBufferOnlyWhenTheTextDoesNotFit)
{
    // The steps build on each other, starting from "abc" with length 3 and so 6 bytes. The length
    // changes only when the buffer is replaced, so it tells which of the two happened: a shorter
    // or empty text leaves it at 12.
    const struct {
        std::string text;
        int length = 0;
    } steps[] = {
        {"five!", 3},         // 6 bytes hold 5 characters and the NUL
        {"sixsix", 6},        // 7 bytes do not fit: 12 bytes now
        {"elevenchars", 6},   // 12 bytes hold 11
        {"twelve chars", 12}, // 13 do not
        {"", 12},
        {"abc", 12},
    };
    CProperty table;
    table.Add("Name", VAR_TYPE_STRING, "abc", 1);
    EXPECT_EQ(table.GetEntry("Name")->GetLength(), 3);
    for (const auto& step : steps) {
        table.SetString("Name", step.text.c_str());
        EXPECT_EQ(table.GetString("Name"), step.text);
        EXPECT_EQ(table.GetEntry("Name")->GetLength(), step.length) << step.text;
    }
    // A null text is ignored, so the last step's "abc" is still there.
    table.SetString("Name", nullptr);
    EXPECT_STREQ(table.GetString("Name"), "abc");
    CPropertyEntry* entry = table.GetEntry("Name");
    // The source points into the buffer being written, one character past its start, so the entry
    // must cope with source and target overlapping.
    entry->SetString(entry->GetString() + 1); // a part of its own text
    EXPECT_STREQ(table.GetString("Name"), "bc");
}

// One CVarSet item as seen by the getters for type, text, int and float, so that a whole set can
// be compared in one expectation.
struct Item {
    int type = 0;
    std::string text;
    int intValue = 0;
    float floatValue = 0;
};

// Reads each item through all the getters, whatever its type. The expected lists therefore also
// check that a getter of another type gives an empty text or zero.
std::vector<Item> Items(const CVarSet& set)
{
    std::vector<Item> items;
    for (int i = 0; i < set.Count(); ++i)
        items.push_back({set.GetType(i), set.GetString(i), set.GetInt(i), set.GetFloat(i)});
    return items;
}

// The vector comparison in the tests uses this. Floats are compared exactly, which works because
// the expected values, such as 0.75 and 2.0, have exact binary forms.
bool operator==(const Item& a, const Item& b)
{
    return a.type == b.type && a.text == b.text && a.intValue == b.intValue && a.floatValue == b.floatValue;
}

// GoogleTest finds this by argument-dependent lookup when an expectation fails, so it has to stay
// in the namespace of Item.
void PrintTo(const Item& item, std::ostream* out)
{
    *out << "{" << item.type << ", \"" << item.text << "\", " << item.intValue << ", " << item.floatValue << "}";
}

TEST(CProperty, PackByNameAppendsATriple)
{
    const int eighty = 80;
    const float gain = 0.75f;
    CProperty table;
    table.Add("MusicVol", VAR_TYPE_INT, &eighty, 1);
    table.Add("Gain", VAR_TYPE_FLOAT, &gain, 1);
    table.Add("Player", VAR_TYPE_STRING, "Ann", 1);

    CVarSet set;
    table.Pack(set, "MusicVol");
    table.Pack(set, "Missing");
    table.Pack(set, "Gain");
    table.Pack(set, "Player");
    // A triple is the name, the kind as an int and then the value. The name that is not in the
    // table adds nothing, not even a name item, so nine items come from four calls.
    const std::vector<Item> expected = {
        {VAR_TYPE_STRING, "MusicVol", 0, 0.0f}, {VAR_TYPE_INT, "", 0, 0.0f}, {VAR_TYPE_INT, "", 80, 0.0f},
        {VAR_TYPE_STRING, "Gain", 0, 0.0f},     {VAR_TYPE_INT, "", 1, 0.0f}, {VAR_TYPE_FLOAT, "", 0, 0.75f},
        {VAR_TYPE_STRING, "Player", 0, 0.0f},   {VAR_TYPE_INT, "", 3, 0.0f}, {VAR_TYPE_STRING, "Ann", 0, 0.0f},
    };
    EXPECT_EQ(Items(set), expected);
    // The length of a text item counts its NUL: 8 characters of "MusicVol" and 1 make 9.
    EXPECT_EQ(CVarSet::ItemLength(set.GetItem(0)), 9);
    EXPECT_EQ(CVarSet::ItemLength(set.GetItem(8)), 4) << "the packed text is the text, not the buffer";
    // Every item takes 16 bytes, and a text adds its characters and NUL on top. The triples come
    // to 57, 53 and 59 bytes, 169 in all.
    EXPECT_EQ(set.GetSize(), (16 + 9) + 16 + 16 + (16 + 5) + 16 + 16 + (16 + 7) + 16 + (16 + 4));
}

// With 3 buckets "a" (97) and then "p" (112) share bucket 1 and "b" (98) has bucket 2; the
// growth to 7 buckets puts "p" and then "b" at the head of bucket 0 and "a" in bucket 6.
TEST(CProperty, PackWithoutANamePacksIntsFloatsAndTextsInIterationOrder)
{
    const int one = 1;
    const float two = 2.0f;
    CProperty table;
    table.Add("b", VAR_TYPE_STRING, "x", 0);
    table.Add("a", VAR_TYPE_INT, &one, 0);
    table.Add("p", VAR_TYPE_POINTER, &one, 0);
    table.Add("f", VAR_TYPE_FLOAT, &two, 0); // 102: bucket 4
    CVarSet set;
    // All four entries have save flag 0 and are packed nevertheless: a null name selects by kind
    // and leaves the choice of saved entries to the caller.
    table.Pack(set, nullptr);
    // With 7 buckets the order is "b" (98 % 7 = 0), then "p" in the same bucket, "f" (102 % 7 = 4)
    // and "a" (97 % 7 = 6), which differs from the order of adding.
    const std::vector<Item> expected = {
        {VAR_TYPE_STRING, "b", 0, 0.0f}, {VAR_TYPE_INT, "", 3, 0.0f}, {VAR_TYPE_STRING, "x", 0, 0.0f},
        {VAR_TYPE_STRING, "f", 0, 0.0f}, {VAR_TYPE_INT, "", 1, 0.0f}, {VAR_TYPE_FLOAT, "", 0, 2.0f},
        {VAR_TYPE_STRING, "a", 0, 0.0f}, {VAR_TYPE_INT, "", 0, 0.0f}, {VAR_TYPE_INT, "", 1, 0.0f},
    };
    EXPECT_EQ(Items(set), expected) << "the pointer entry is skipped";
}

TEST(CPropertyDeathTest, PackingAnotherKindByNameIsAProgrammingError)
{
    CProperty table;
    table.Add("Flag", VAR_TYPE_BOOL, nullptr, 1);
    CVarSet set;
    // Asking for this kind by name fails an assertion, where a pack without a name passes over
    // kinds it cannot write. The pattern is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(table.Pack(set, "Flag"), "\\(false\\)");
}

// What the kernel does: pack every saved entry by name in iteration order.
std::vector<uint8_t> SaveTable(CProperty& table)
{
    CVarSet set;
    // Next takes no argument, so the table itself keeps the position of the walk. Pack by name
    // must leave that position alone, or this loop would skip or repeat entries.
    for (CPropertyEntry* entry = table.First(); entry; entry = table.Next()) {
        if (entry->GetSave())
            table.Pack(set, entry->GetName().c_str());
    }
    // The bytes are copied out because the set ends with this function.
    return std::vector<uint8_t>(set.GetData(), set.GetData() + set.GetSize());
}

// Gives two tables the same names in the same order, with values of the caller's choice. "Session"
// shares the volume but has save flag 0, so it stays out of the saved bytes. The table gets
// addresses of parameters, which are gone once this returns, so it must hold values of its own.
void Define(CProperty& table, int volume, float scale, const char* player)
{
    table.Add("Volume", VAR_TYPE_INT, &volume, 1);
    table.Add("Scale", VAR_TYPE_FLOAT, &scale, 1);
    table.Add("Player", VAR_TYPE_STRING, player, 1);
    table.Add("Session", VAR_TYPE_INT, &volume, 0);
}

TEST(CProperty, UnpackRestoresSavedValuesOverTheDefinitions)
{
    CProperty saved;
    Define(saved, 80, 1.5f, "Hero of the realm");
    const std::vector<uint8_t> bytes = SaveTable(saved);

    CProperty loaded;
    Define(loaded, 50, 1.0f, "P");
    // 7 differs from both the saved table's 80 and the definition's 50, so a stray write to this
    // entry would show.
    loaded.SetInt("Session", 7);
    // The result counts items and not entries: three entries of three items each make 9.
    EXPECT_EQ(loaded.Unpack(bytes.data(), static_cast<int>(bytes.size())), 9) << "three saved entries";
    EXPECT_EQ(loaded.GetInt("Volume"), 80);
    EXPECT_EQ(loaded.GetFloat("Scale"), 1.5f);
    // These 17 characters and the NUL do not fit the 2 bytes that "P" was given, so unpacking has
    // to replace the buffer as SetString does.
    EXPECT_STREQ(loaded.GetString("Player"), "Hero of the realm");
    EXPECT_EQ(loaded.GetInt("Session"), 7) << "unsaved entries are not in the file";
    EXPECT_EQ(loaded.GetEntry("Volume")->GetSave(), 1);
    EXPECT_EQ(loaded.Count(), 4);
    EXPECT_EQ(SaveTable(loaded), bytes) << "saving again writes the same bytes";
}

TEST(CProperty, UnpackKeepsDefinitionsAndAddsUnknownNamesUnsaved)
{
    const int one = 1;
    CProperty saved;
    saved.Add("X", VAR_TYPE_FLOAT, nullptr, 1);
    saved.SetFloat("X", 0.5f);
    saved.Add("Gone", VAR_TYPE_INT, &one, 1);
    saved.SetInt("Gone", 42);
    saved.Add("GoneText", VAR_TYPE_STRING, "kept", 1);
    const std::vector<uint8_t> bytes = SaveTable(saved);

    const int x = 3;
    CProperty loaded;
    // The saved "X" is a float and this one an int. The definition decides, so the saved 0.5 is
    // neither converted nor stored.
    loaded.Add("X", VAR_TYPE_INT, &x, 1);
    loaded.Unpack(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(loaded.Type("X"), VAR_TYPE_INT);
    EXPECT_EQ(loaded.GetInt("X"), 3) << "a saved value of another kind is ignored";
    EXPECT_EQ(loaded.GetInt("Gone"), 42);
    // A name the table does not define gets its saved value but save flag 0, so it drops out of
    // the next save.
    EXPECT_EQ(loaded.GetEntry("Gone")->GetSave(), 0);
    EXPECT_STREQ(loaded.GetString("GoneText"), "kept");
    EXPECT_EQ(loaded.GetEntry("GoneText")->GetSave(), 0);
    // The name takes 16 + 2 bytes and the kind and value 16 each, 50 in all.
    EXPECT_EQ(SaveTable(loaded).size(), 16u + 2 + 16 + 16) << "only X is saved from now on";
}

TEST(CProperty, UnpackReadsOnlyWhatTheBytesHoldIntact)
{
    // Four triples written by hand, the third with an empty name. The first two take 18 + 16 + 16
    // = 50 bytes each.
    CVarSet set;
    set.AddString("A");
    set.AddInt(VAR_TYPE_INT);
    set.AddInt(1);
    set.AddString("B");
    set.AddInt(VAR_TYPE_INT);
    set.AddInt(2);
    set.AddString("");
    set.AddInt(VAR_TYPE_INT);
    set.AddInt(3);
    set.AddString("C");
    set.AddInt(VAR_TYPE_INT);
    set.AddInt(4);
    const std::vector<uint8_t> bytes(set.GetData(), set.GetData() + set.GetSize());

    CProperty empty;
    EXPECT_EQ(empty.Unpack(bytes.data(), 0), 0);
    EXPECT_EQ(empty.Unpack(nullptr, 0), 0);
    EXPECT_EQ(empty.Count(), 0);

    CProperty stopped;
    // All 12 items are counted, although the walk over them stops at the seventh, the empty name,
    // and so never reaches "C".
    EXPECT_EQ(stopped.Unpack(bytes.data(), static_cast<int>(bytes.size())), 12);
    EXPECT_EQ(stopped.Count(), 2) << "an empty name ends the walk";
    EXPECT_EQ(stopped.GetInt("B"), 2);
    EXPECT_FALSE(stopped.Find("C"));

    // Cut inside B's value: B is still created, from what was indexed (no value).
    CProperty cut;
    // The sum is 94 bytes, which ends 10 bytes into the 16 of the last value. Five items are
    // whole, so 5 is returned, and "B" has its name and kind but no value and reads 0.
    EXPECT_EQ(cut.Unpack(bytes.data(), 18 + 16 + 16 + 18 + 16 + 10), 5);
    EXPECT_EQ(cut.GetInt("A"), 1);
    EXPECT_TRUE(cut.Find("B"));
    EXPECT_EQ(cut.GetInt("B"), 0);
    EXPECT_EQ(cut.Count(), 2);
}

} // namespace

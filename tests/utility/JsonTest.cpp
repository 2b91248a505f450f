/*
 * Tests the JSON helpers, which read settings tables through rapidjson and fall back to a default
 * when a value is absent or of the wrong kind. The fixture parses one shared table before each
 * test, with a rich object at index 0 and a bare number at index 1. One family of getters takes an
 * object and a member name, the other takes a table, an index and a name. The two convert
 * differently, so the same members are read through both. Damaged data yields defaults, while an
 * index outside the table stops the program.
 */
#include "utility/Json.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Element 0 holds one member of every kind the getters meet in settings tables; element 1 is not
// an object, as a damaged file may have it.
const char* const kTable = R"([
    {"int": 7, "negative": -5, "intAsDouble": 7.0, "intText": "7", "fraction": 2.5, "exponent": 1e2,
     "floatText": "2.5", "intAsFloat": 2, "huge": 3000000000, "beyondInt64": 18446744073709551615,
     "yes": true, "no": false, "text": "hello", "null": null, "object": {"a": 1},
     "list": [1, -2, 3], "emptyList": [], "mixedList": [1, "x", 3], "fractionList": [1, 2.5],
     "twice": 1, "twice": 2},
    5
])";

class JsonTest : public testing::Test {
protected:
    // A failed ASSERT here skips the test body, so no test reads from a document that did not
    // parse.
    void SetUp() override { ASSERT_TRUE(JsonParse(m_document, kTable)); }

    // The reference points into m_document and is valid just as long as the document keeps its
    // content.
    const rapidjson::Value& Row() const { return m_document[0]; }

    rapidjson::Document m_document;
};

TEST(JsonParse, RejectsNullAndMalformedTextWithALoggedError)
{
    rapidjson::Document document;
    EXPECT_FALSE(JsonParse(document, nullptr));
    // Capturing starts after the null call, so the message looked for must come from the malformed
    // text.
    LogCapture log;
    EXPECT_FALSE(JsonParse(document, "{\"a\": [1, 2"));
    EXPECT_TRUE(log.Reported("JSON parse error at offset"));
}

TEST(JsonParse, KeepsItsOwnCopyOfTheText)
{
    rapidjson::Document document;
    {
        // The source text is freed at the end of this block, before the name is read. A document
        // that pointed into the text instead of copying it would then read freed memory.
        auto text = std::make_unique<std::string>(R"({"name": "Northern front"})");
        ASSERT_TRUE(JsonParse(document, text->c_str()));
    }
    EXPECT_STREQ(JsonGetString(document, "name", ""), "Northern front");
}

TEST_F(JsonTest, MemberGettersGiveTheDefaultForMissingOrWrongKinds)
{
    struct IntCase {
        const char* name = nullptr;
        int expected = 0;
    };
    // No conversion takes place here: 7.0 is stored as a double and "7" as a string, so both give
    // the default. 3000000000 is above the int limit of 2147483647. For the repeated key "twice"
    // the first value wins.
    for (const IntCase& c : {IntCase{"int", 7}, IntCase{"negative", -5}, IntCase{"intAsDouble", -1},
                             IntCase{"intText", -1}, IntCase{"fraction", -1}, IntCase{"huge", -1}, IntCase{"yes", -1},
                             IntCase{"null", -1}, IntCase{"missing", -1}, IntCase{"twice", 1}})
        EXPECT_EQ(JsonGetInt(Row(), c.name, -1), c.expected) << c.name;

    EXPECT_EQ(JsonGetInt64(Row(), "huge", -1), 3000000000);
    EXPECT_EQ(JsonGetInt64(Row(), "int", -1), 7);
    // 18446744073709551615 is 2^64 - 1 and fits just an unsigned 64-bit integer. 1e2 is a whole
    // number, but its exponent makes it a double.
    EXPECT_EQ(JsonGetInt64(Row(), "beyondInt64", -1), -1);
    EXPECT_EQ(JsonGetInt64(Row(), "exponent", -1), -1);

    EXPECT_STREQ(JsonGetString(Row(), "text", "none"), "hello");
    EXPECT_STREQ(JsonGetString(Row(), "int", "none"), "none");
    EXPECT_STREQ(JsonGetString(Row(), "missing", "none"), "none");
}

TEST_F(JsonTest, MembersOfSomethingThatIsNoObjectAreMissing)
{
    // A missing member comes back as a JSON null rather than an error, even when the parent is a
    // number or an array, so its result can be passed straight on to the other helpers.
    EXPECT_TRUE(JsonGetMember(m_document[1], "int").IsNull());
    EXPECT_TRUE(JsonGetMember(m_document, "int").IsNull());
    EXPECT_EQ(JsonGetInt(m_document[1], "int", 42), 42);
    EXPECT_EQ(JsonGetMember(Row(), "object")["a"].GetInt(), 1);
}

TEST_F(JsonTest, ArraySizeIsZeroForAnythingButAnArray)
{
    EXPECT_EQ(JsonArraySize(m_document), 2);
    // A size of 0 for objects, numbers and missing members lets a loop over the size simply run
    // zero times.
    EXPECT_EQ(JsonArraySize(JsonGetMember(Row(), "emptyList")), 0);
    EXPECT_EQ(JsonArraySize(JsonGetMember(Row(), "object")), 0);
    EXPECT_EQ(JsonArraySize(JsonGetMember(Row(), "int")), 0);
    EXPECT_EQ(JsonArraySize(JsonGetMember(Row(), "missing")), 0);
}

TEST_F(JsonTest, ArrayIntAcceptsIntsAndTexts)
{
    struct Case {
        const char* name = nullptr;
        int expected = 0;
    };
    // Unlike JsonGetInt, this getter converts strings: "7" gives 7, and "hello", which holds no
    // number, gives 0 instead of the default. Doubles are still refused, even 7.0.
    for (const Case& c : {Case{"int", 7}, Case{"intText", 7}, Case{"intAsDouble", -1}, Case{"fraction", -1},
                          Case{"huge", -1}, Case{"yes", -1}, Case{"null", -1}, Case{"missing", -1}, Case{"text", 0}})
        EXPECT_EQ(JsonGetArrayInt(m_document, 0, c.name, -1), c.expected) << c.name;
}

TEST_F(JsonTest, ArrayFloatAcceptsWrittenFractionsAndTexts)
{
    struct Case {
        const char* name = nullptr;
        float expected = 0;
    };
    // A number counts as a float just when it is written with a fraction or an exponent: 7.0 and
    // 1e2 are read, but a plain 2 gives the default. Strings need no fraction, so "7" gives 7.
    for (const Case& c : {Case{"fraction", 2.5f}, Case{"exponent", 100.0f}, Case{"intAsDouble", 7.0f},
                          Case{"floatText", 2.5f}, Case{"intText", 7.0f}, Case{"intAsFloat", -1.0f}, Case{"yes", -1.0f},
                          Case{"null", -1.0f}, Case{"missing", -1.0f}})
        EXPECT_FLOAT_EQ(JsonGetArrayFloat(m_document, 0, c.name, -1.0f), c.expected) << c.name;
}

TEST_F(JsonTest, ArrayBoolAndStringNeedTheirOwnKind)
{
    // The default is the opposite of the stored value in this line and the next, so returning the
    // default by mistake would fail.
    EXPECT_TRUE(JsonGetArrayBool(m_document, 0, "yes", false));
    EXPECT_FALSE(JsonGetArrayBool(m_document, 0, "no", true));
    EXPECT_TRUE(JsonGetArrayBool(m_document, 0, "int", true));
    EXPECT_FALSE(JsonGetArrayBool(m_document, 0, "missing", false));
    EXPECT_STREQ(JsonGetArrayString(m_document, 0, "text", "none"), "hello");
    EXPECT_STREQ(JsonGetArrayString(m_document, 0, "intText", "none"), "7");
    EXPECT_STREQ(JsonGetArrayString(m_document, 0, "int", "none"), "none");
}

TEST_F(JsonTest, DamagedTablesGiveDefaultsInsteadOfStopping)
{
    // An element that is no object, and a "table" that is no array.
    EXPECT_EQ(JsonGetArrayInt(m_document, 1, "int", -1), -1);
    EXPECT_FLOAT_EQ(JsonGetArrayFloat(m_document, 1, "fraction", -1.0f), -1.0f);
    EXPECT_STREQ(JsonGetArrayString(m_document, 1, "text", "none"), "none");
    EXPECT_TRUE(JsonGetArrayBool(m_document, 1, "no", true));
    // Row() is an object passed where a table is expected. That counts as damaged data and gives
    // the default, where a bad index into a real array would assert.
    EXPECT_EQ(JsonGetArrayInt(Row(), 0, "int", -1), -1);
    // The old entry shows that the output list is emptied even when there is nothing to read.
    std::vector<int> values{9};
    EXPECT_EQ(JsonGetArrayIntList(JsonGetMember(Row(), "object"), 0, "list", values), 0);
    EXPECT_TRUE(values.empty());
}

TEST_F(JsonTest, IndexPastTheEndIsAProgrammingError)
{
    // The table has two elements, so 2 is the first index past the end. The death test runs the
    // call in a child process and looks for the assertion text in its error output.
    EXPECT_DEATH(JsonGetArrayInt(m_document, 2, "int", 0), "Assertion failed");
    EXPECT_DEATH(JsonGetArrayInt(m_document, -1, "int", 0), "Assertion failed");
}

TEST_F(JsonTest, IntListReadsIntArraysAndFailsClearlyOnOtherItems)
{
    // The old entries must be replaced, not appended to: the result is three values, not five.
    std::vector<int> values{9, 9};
    EXPECT_EQ(JsonGetArrayIntList(m_document, 0, "list", values), 3);
    EXPECT_EQ(values, (std::vector<int>{1, -2, 3}));

    EXPECT_EQ(JsonGetArrayIntList(m_document, 0, "emptyList", values), 0);
    EXPECT_TRUE(values.empty());

    values = {9};
    EXPECT_EQ(JsonGetArrayIntList(m_document, 0, "int", values), 0) << "not a list";
    EXPECT_TRUE(values.empty());

    // A wrong item gives -1, which tells a broken list from an empty or missing one with 0. The
    // output ends up empty as well, although the first item of both lists is a valid 1. A new
    // capture per pass makes each list log its own message.
    for (const char* name : {"mixedList", "fractionList"}) {
        LogCapture log;
        values = {9};
        EXPECT_EQ(JsonGetArrayIntList(m_document, 0, name, values), -1) << name;
        EXPECT_TRUE(values.empty()) << name;
        EXPECT_TRUE(log.Reported(std::string("JSON list \"") + name + "\"")) << name;
    }
}

} // namespace

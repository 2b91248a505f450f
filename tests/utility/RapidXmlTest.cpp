/*
 * Parses small XML texts and files into a CXmlDocument and reads them back through CXmlNode
 * handles. A test hands the document a buffer made by Text, or a file in a temporary folder, then
 * walks to a node and calls typed getters on its attributes. A missing attribute gives the
 * caller's default, and a search without a match gives a null handle. Failures are checked from
 * three sides: the return value, the captured log and the empty tree left behind. A LogCapture has
 * to exist before the call whose report it should see.
 */
#include "utility/RapidXml.h"

#include "utility/Var.h"
#include "utility/XmlNesting.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

namespace {

// Makes a NUL-terminated, writable copy whose ownership passes to Parse. The parser works on the
// buffer in place, so a string literal could not be handed over directly.
std::unique_ptr<char[]> Text(std::string_view xml)
{
    auto text = std::make_unique<char[]>(xml.size() + 1);
    std::memcpy(text.get(), xml.data(), xml.size());
    text[xml.size()] = '\0';
    return text;
}

// Holds what a walk has to step over or decode: a byte order mark, a declaration, comments, loose
// text between elements, and both named and numeric character references.
const char* const kLayout = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                            "<!-- main menu -->\n"
                            "<layout width=\"480\">\n"
                            "    <panel name=\"a &amp; b\" title=\"&#x4E2D;&lt;\"/>\n"
                            "    loose text\n"
                            "    <button name=\"ok\"/>\n"
                            "    <!-- not a node -->\n"
                            "    <label>Caption</label>\n"
                            "</layout>\n";

TEST(CXmlDocument, WalksElementsAndSkipsOtherNodes)
{
    CXmlDocument document;
    ASSERT_TRUE(document.Parse(Text(kLayout)));
    // The declaration and the comment come first in the text, but the first child is the root
    // element.
    const CXmlNode layout = document.FirstChild();
    ASSERT_FALSE(layout.IsNull());
    EXPECT_STREQ(layout.GetNodeName(), "layout");
    EXPECT_EQ(layout.GetDocument(), &document);

    const CXmlNode panel = document.FirstChild(layout);
    EXPECT_STREQ(panel.GetNodeName(), "panel");
    EXPECT_STREQ(panel.GetString("name", ""), "a & b");
    // The reference to code point 4E2D turns into its three UTF-8 bytes, followed by the decoded
    // "<".
    EXPECT_STREQ(panel.GetString("title", ""), "\xE4\xB8\xAD<");

    // NextSibling also stops at text, where NextElement below passes over it. The text keeps its
    // white space, from the end of the panel tag up to the next "<".
    const CXmlNode text = panel.NextSibling();
    ASSERT_FALSE(text.IsNull());
    EXPECT_FALSE(text.IsElement());
    EXPECT_STREQ(text.GetNodeName(), "");
    EXPECT_STREQ(text.GetNodeValue(), "\n    loose text\n    ");

    const CXmlNode button = document.NextElement(panel);
    EXPECT_STREQ(button.GetNodeName(), "button");
    const CXmlNode label = document.NextElement(button);
    EXPECT_STREQ(label.GetNodeName(), "label");
    EXPECT_STREQ(label.GetNodeValue(), "Caption");
    // The caption can be reached in two ways: as the value of the element and as the value of its
    // text child.
    EXPECT_STREQ(label.FirstChild().GetNodeValue(), "Caption");
    EXPECT_TRUE(document.NextElement(label).IsNull());
}

TEST(CXmlDocument, FindsChildrenByExactName)
{
    CXmlDocument document;
    ASSERT_TRUE(document.Parse(Text(kLayout)));
    const CXmlNode layout = document.FirstChild("layout");
    EXPECT_STREQ(document.FirstChild(layout, "label").GetNodeName(), "label");
    EXPECT_TRUE(document.FirstChild(layout, "Label").IsNull());
    EXPECT_TRUE(document.FirstChild("missing").IsNull());
    // A missing element's handle gives missing children and defaults, not a crash.
    const CXmlNode missing = document.FirstChild(layout, "missing");
    EXPECT_TRUE(document.FirstChild(missing, "label").IsNull());
    EXPECT_EQ(missing.GetInt("width", 7), 7);
    EXPECT_FALSE(missing.IsElement());
}

TEST(CXmlNode, ScalarGettersConvertOrGiveTheDefault)
{
    CXmlDocument document;
    ASSERT_TRUE(document.Parse(Text(R"(<n t1="TRUE" t2="False" t3="2" t4="0" t5="abc" i="-12" i2="7px" f="2.5"
                                         empty=""/>)")));
    const CXmlNode node = document.FirstChild();
    // The default is used only when the attribute is missing. "TRUE" and "False" are matched in
    // any case, and other text counts as a number, so "2" is true and "abc" is false.
    struct BoolCase {
        const char* name = nullptr;
        bool defaultValue = false;
        bool expected = false;
    };
    // For the attributes that exist, the default is the opposite of the expected result, so a
    // getter that returned its default would fail.
    for (const BoolCase& c : {BoolCase{"t1", false, true}, BoolCase{"t2", true, false}, BoolCase{"t3", false, true},
                              BoolCase{"t4", true, false}, BoolCase{"t5", true, false}, BoolCase{"missing", true, true},
                              BoolCase{"missing", false, false}})
        EXPECT_EQ(node.GetBool(c.name, c.defaultValue), c.expected) << c.name;

    EXPECT_EQ(node.GetInt("i", 0), -12);
    // Reading stops at the first character that is not part of the number, so "7px" gives 7.
    EXPECT_EQ(node.GetInt("i2", 0), 7);
    EXPECT_EQ(node.GetInt("missing", 5), 5);
    EXPECT_FLOAT_EQ(node.GetFloat("f", 0.0f), 2.5f);
    EXPECT_FLOAT_EQ(node.GetFloat("missing", 1.25f), 1.25f);
    // An attribute that is present but empty counts as present, so the default is not used.
    EXPECT_STREQ(node.GetString("empty", "default"), "");
    EXPECT_STREQ(node.GetString("missing", "default"), "default");
    EXPECT_STREQ(node.GetString("I", "case-sensitive"), "case-sensitive");
}

TEST(CXmlNode, CommaListGetters)
{
    // 202 characters that still mean 1, so a getter that cut a long part or a long list short
    // would lose the values behind it.
    const std::string longNumber = "1." + std::string(200, '0');
    const std::string xml =
        R"(<n one="4" two="1,2" five="1,2,3,4,5" gaps=",,5" mixed="1.5,-2" three="3" color="255,128,0,255"
        wrap="256" red="255,0,0" low="-1,300" long=")" +
        longNumber + "," + longNumber + ",3," + longNumber + R"("/>)";
    CXmlDocument document;
    ASSERT_TRUE(document.Parse(Text(xml)));
    const CXmlNode node = document.FirstChild();

    using Four = std::array<float, 4>;
    const Four fallback = {9, 9, 9, 9};
    struct Float4Case {
        const char* name = nullptr;
        Four expected{};
    };
    // A single value fills all four places, while two values leave the rest at 0 and a fifth is
    // dropped. Empty parts do not count: ",,5" holds one value and so gives 5 four times.
    for (const Float4Case& c :
         {Float4Case{"one", {4, 4, 4, 4}}, Float4Case{"two", {1, 2, 0, 0}}, Float4Case{"five", {1, 2, 3, 4}},
          Float4Case{"gaps", {5, 5, 5, 5}}, Float4Case{"long", {1, 1, 3, 1}}, Float4Case{"missing", fallback}})
        EXPECT_EQ(node.GetFloat4(c.name, fallback), c.expected) << c.name;

    struct PairCase {
        const char* name = nullptr;
        std::pair<float, float> expected;
    };
    // Unlike GetFloat4, a single value is not spread here: "3" gives 3 and 0. The defaults 7 and 8
    // appear only when the attribute is missing.
    for (const PairCase& c : {PairCase{"three", {3, 0}}, PairCase{"mixed", {1.5f, -2}}, PairCase{"five", {1, 2}},
                              PairCase{"long", {1, 1}}, PairCase{"missing", {7, 8}}})
        EXPECT_EQ(node.GetFloatPair(c.name, 7, 8), c.expected) << c.name;

    struct ColorCase {
        const char* name = nullptr;
        uint32_t expected = 0;
    };
    // The first part goes to the lowest byte: 255,128,0,255 becomes FF, 80, 00 and FF from low to
    // high, so 0xFF0080FF. Missing parts are 0. Each part keeps only its low 8 bits: 256 gives 0,
    // -1 gives FF and 300 gives 300 - 256 = 44, or 2C.
    for (const ColorCase& c :
         {ColorCase{"color", 0xFF0080FFu}, ColorCase{"wrap", 0u}, ColorCase{"red", 0x000000FFu},
          ColorCase{"low", 0x00002CFFu}, ColorCase{"long", 0x01030101u}, ColorCase{"missing", 0x12345678u}})
        EXPECT_EQ(node.GetColor(c.name, 0x12345678u), c.expected) << c.name;
}

TEST(CXmlNode, StringListAppendsTheNonEmptyParts)
{
    std::string longList;
    for (int i = 0; i < 100; ++i)
        longList += "name" + std::to_string(i) + ",";
    CXmlDocument document;
    ASSERT_TRUE(document.Parse(Text(R"(<n list="a,b,,c" one="solo" long=")" + longList + R"("/>)")));
    const CXmlNode node = document.FirstChild();

    CVarSet set;
    set.AddInt(1);
    // The set already holds an int, which must stay in front. The empty part between the two
    // commas adds nothing, so three texts follow it, and the 4 returned equals the set's count
    // afterwards.
    EXPECT_EQ(node.GetStringList("list", set), 4);
    EXPECT_EQ(set.GetInt(0), 1);
    EXPECT_STREQ(set.GetString(1), "a");
    EXPECT_STREQ(set.GetString(2), "b");
    EXPECT_STREQ(set.GetString(3), "c");

    // A missing attribute returns 0 even though the set still holds its four items.
    EXPECT_EQ(node.GetStringList("missing", set), 0);
    EXPECT_EQ(set.Count(), 4);

    CVarSet names;
    // Ten names of 6 characters and ninety of 7, commas included, make 690. The list ends in a
    // comma, which must not add a 101st name.
    ASSERT_GT(longList.size(), 600u);
    EXPECT_EQ(node.GetStringList("long", names), 100) << "a list longer than 519 characters is read whole";
    EXPECT_STREQ(names.GetString(99), "name99");
}

TEST(CXmlNode, OverrideAttributesWinOverTheTemplates)
{
    CXmlDocument document;
    ASSERT_TRUE(document.Parse(Text(R"(<root><template width="10" height="20"/><instance width="99"/></root>)")));
    const CXmlNode root = document.FirstChild();
    CXmlNode templateNode = document.FirstChild(root, "template");
    const CXmlNode instance = document.FirstChild(root, "instance");

    // The override belongs to this handle and not to the node in the tree, which is why a handle
    // fetched again below reads 10.
    templateNode.SetOverride(instance);
    EXPECT_EQ(templateNode.GetInt("width", 0), 99);
    EXPECT_EQ(templateNode.GetInt("height", 0), 20) << "attributes the instance lacks come from the template";
    EXPECT_EQ(templateNode.FindAttribute("missing"), nullptr);
    EXPECT_EQ(document.FirstChild(root, "template").GetInt("width", 0), 10) << "a fresh handle has no override";

    // A null handle takes the override away again.
    templateNode.SetOverride(CXmlNode());
    EXPECT_EQ(templateNode.GetInt("width", 0), 10);
}

TEST(CXmlDocument, MalformedTextIsLoggedAndLeavesAnEmptyDocument)
{
    // Each text breaks off or goes wrong in a different construct: text before the root, an open
    // tag, an attribute, an end tag that does not match, a comment, CDATA, and character
    // references that are cut short or out of range.
    const char* const cases[] = {
        "hello <a/>", "<a", "<a b=", "<a b='x", "<a><b></a>", "<!--", "<![CDATA[", "<a>&#", "<a>&#xFFFFFFFFF;</a>",
    };
    for (const char* xml : cases) {
        CXmlDocument document;
        // Created anew for each text, so the report of an earlier one cannot satisfy the check.
        LogCapture log;
        EXPECT_FALSE(document.Parse(Text(xml))) << xml;
        EXPECT_TRUE(log.Reported("cannot parse XML")) << xml;
        EXPECT_TRUE(document.FirstChild().IsNull()) << xml;
    }
    CXmlDocument document;
    LogCapture log;
    EXPECT_FALSE(document.Parse(Text("  hello")));
    EXPECT_TRUE(log.Reported("expected <"));
    // A null buffer is a failed parse and not a crash.
    EXPECT_FALSE(document.Parse(nullptr));
    ASSERT_TRUE(document.Parse(Text("<again/>"))) << "a document recovers from a failed parse";
    EXPECT_STREQ(document.FirstChild().GetNodeName(), "again");
}

// A text nested past the reader's bound is refused with its line before the recursive parse
// could run out of stack; one within the bound reads. Comments, CDATA, declarations, quoted
// values and empty elements open no level, so they neither hide a deep text nor refuse a flat one.
TEST(CXmlDocument, RefusesTextsNestedPastTheBoundWithTheLine)
{
    const auto nested = [](int levels, const std::string& inner = "") {
        std::string text = "<?xml version=\"1.0\"?>\n<!-- <a><a><a> -->\n";
        for (int i = 0; i < levels; ++i)
            text += "<a>";
        text += inner;
        for (int i = 0; i < levels; ++i)
            text += "</a>";
        return text;
    };
    // An empty element still stands one level below its parent: it reads inside kMaxXmlNesting - 1
    // levels and is refused inside kMaxXmlNesting. The text cut in half ends with over forty
    // thousand elements open, and the depth must be reported rather than the missing end tags.
    const struct {
        const char* what = nullptr;
        std::string xml;
        bool reads = false;
    } cases[] = {
        {"at the bound", nested(kMaxXmlNesting), true},
        {"empty elements at the bound", nested(kMaxXmlNesting - 1, "<b/><b x='<c>'/><![CDATA[<d><d>]]>"), true},
        {"one level past", nested(kMaxXmlNesting + 1), false},
        {"an empty element one level past", nested(kMaxXmlNesting, "<b/>"), false},
        {"fifty thousand levels", nested(50000), false},
        {"fifty thousand open tags, cut short", nested(50000).substr(0, nested(50000).size() / 2), false},
    };
    for (const auto& c : cases) {
        CXmlDocument document;
        LogCapture log;
        EXPECT_EQ(document.Parse(Text(c.xml.c_str())), c.reads) << c.what;
        if (c.reads)
            continue;
        EXPECT_NE(document.GetError().find("nest deeper than " + std::to_string(kMaxXmlNesting) + " levels at line 3"),
                  std::string::npos)
            << c.what << ": " << document.GetError();
        EXPECT_TRUE(log.Reported(document.GetError())) << c.what;
        EXPECT_TRUE(document.FirstChild().IsNull()) << c.what;
    }
}

// A fault names the file and the line it was found on.
TEST(CXmlDocument, APartFileIsRefusedWithItsNameAndLine)
{
    TempDirectory folder;
    const std::string cut = folder.Write("cut.xml", "<Layouts>\n  <Form id=\"a\">\n    <Label id=\"b\"");
    CXmlDocument document;
    LogCapture log;
    EXPECT_FALSE(document.Load(cut.c_str()));
    EXPECT_NE(document.GetError().find("cannot parse XML " + cut), std::string::npos) << document.GetError();
    EXPECT_NE(document.GetError().find("at line 3"), std::string::npos) << document.GetError();
    // A successful parse clears the error of the load before it.
    ASSERT_TRUE(document.Parse(Text("<a/>")));
    EXPECT_EQ(document.GetError(), "");
}

TEST(CXmlDocument, LoadsFilesAndReportsTheOnesItCannotRead)
{
    TempDirectory folder;
    const std::string first = folder.Write("first.xml", R"(<first size="1"/>)");
    const std::string second = folder.Write("second.xml", R"(<second size="2"/>)");
    const std::string broken = folder.Write("broken.xml", "<broken>");

    CXmlDocument document(first.c_str());
    EXPECT_EQ(document.GetPath(), first);
    EXPECT_EQ(document.FirstChild("first").GetInt("size", 0), 1);
    // Loading again replaces the tree, so nothing of the first file can be found afterwards.
    ASSERT_TRUE(document.Load(second.c_str()));
    EXPECT_TRUE(document.FirstChild("first").IsNull());
    EXPECT_EQ(document.FirstChild("second").GetInt("size", 0), 2);

    LogCapture log;
    const std::string missing = folder.File("missing.xml");
    EXPECT_FALSE(document.Load(missing.c_str()));
    EXPECT_TRUE(log.Reported("cannot open file " + missing));
    // A failed load also drops the tree of the file before it, so a caller cannot go on reading
    // old content by mistake.
    EXPECT_TRUE(document.FirstChild().IsNull());

    EXPECT_FALSE(document.Load(broken.c_str()));
    EXPECT_TRUE(log.Reported("cannot parse XML " + broken));
    EXPECT_TRUE(document.FirstChild().IsNull());

    // The constructor has no result to return, so a failed load shows only in the log and in the
    // empty document.
    CXmlDocument fromMissingPath(missing.c_str());
    EXPECT_TRUE(fromMissingPath.FirstChild().IsNull());
}

TEST(CXmlDocument, ClearDropsTheTree)
{
    CXmlDocument document;
    ASSERT_TRUE(document.Parse(Text("<a><b/></a>")));
    document.Clear();
    EXPECT_TRUE(document.FirstChild().IsNull());
}

// Calls that navigate from a handle need a real node and fail an assertion otherwise. This is
// stricter than the document's FirstChild with a parent and the attribute getters, which accept a
// null handle and give a null child or the default.
TEST(CXmlNode, NullHandlesInNavigationAreProgrammingErrors)
{
    CXmlDocument document;
    ASSERT_TRUE(document.Parse(Text("<a/>")));
    const CXmlNode null;
    EXPECT_DEATH(null.GetNodeName(), "NULL != m_pNode");
    EXPECT_DEATH(null.GetNodeValue(), "NULL != m_pNode");
    EXPECT_DEATH(null.FirstChild(), "NULL != m_pNode");
    EXPECT_DEATH(null.NextSibling(), "NULL != m_pNode");
    EXPECT_DEATH(document.NextElement(null), "NULL != node.m_pNode");
}

} // namespace

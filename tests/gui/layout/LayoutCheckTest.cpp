/*
 * Runs CLayoutCheck over layout sources held as text and compares the fault messages it returns.
 * The fixture supplies what a source is checked against: a control factory, two image names, a
 * small string table and, where a test needs them, the ids that screens look up. Most tests pass a
 * fragment to the fixture's Check, which wraps it as screen.xml beside a shared template source.
 * The last test builds its own checker from the game's real layouts, texts and image catalogue.
 */
#include "gui/layout/ControlFactory.h"
#include "gui/layout/LayoutCheck.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/support/TempDirectory.h"
#include "utility/StringTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A file that cannot be opened gives an empty string and no error, so callers have to notice
// missing content themselves. Binary mode keeps the bytes as they are on disk.
std::string ReadSource(const std::string& path)
{
    std::ifstream input(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

class LayoutCheckTest : public ::testing::Test {
protected:
    LayoutCheckTest()
    {
        // The file utilities must be installed before the table is loaded, because Load gets a
        // bare file name and the folder is known only through this instance.
        rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{m_dir.Path(), m_dir.Path()}));
        m_dir.Write("strings.ini", "[t]\ntxt_ok=OK\n");
        EXPECT_TRUE(m_texts.Load("strings.ini", true));
    }
    // The body of the destructor runs before the members go, so the global instance is dropped
    // while its temporary folder still exists. It also clears the instance that the last test
    // installs.
    ~LayoutCheckTest() override { rkFileUtils::SetInstance(nullptr); }

    std::vector<std::string> Check(const std::string& layouts, std::map<std::string, std::vector<std::string>> ids = {})
    {
        const CLayoutCheck check(m_factory, {"ok.png", "btn_close.png"}, m_texts, std::move(ids));
        return check.Check({{"shared.xml", "<Layouts><Template id='tpl_row'><Label id='a'/></Template></Layouts>"},
                            {"screen.xml", "<Layouts>\n" + layouts + "\n</Layouts>"}});
    }

    TempDirectory m_dir;
    CStringTable m_texts;
    CControlFactory m_factory;
};

TEST_F(LayoutCheckTest, EachFaultIsReportedWithItsFileAndLine)
{
    struct Case {
        const char* layouts = nullptr;
        const char* report = nullptr;
    };
    const Case cases[] = {
        {"<Form id='f'>\n<Gadget id='g'/></Form>", "screen.xml:3: unknown tag \"Gadget\""},
        {"<Form id='f'>\n\n<Label Width='10'/></Form>", "screen.xml:4: \"Label\" has no attribute \"Width\""},
        {"<Form id='f'><Image scalex='1' gap='2'/></Form>", "screen.xml:2: \"Image\" has no attribute \"gap\""},
        {"<Form id='f'><Template id='t'/></Form>", "screen.xml:2: template \"t\" inside a layout"},
        {"<Form id='f'><PlaceHolder templateid='tpl_none'/></Form>",
         "screen.xml:2: place holder names \"tpl_none\", which is no template"},
        {"<Form id='f'><PlaceHolder templateid='f'/></Form>", "names \"f\", which is no template"},
        {"<Template id='tpl_a'><PlaceHolder templateid='tpl_b'/></Template>\n"
         "<Template id='tpl_b'><Group><PlaceHolder templateid='tpl_a'/></Group></Template>\n"
         "<Form id='f'><PlaceHolder templateid='tpl_a'/></Form>",
         "screen.xml:4: template \"tpl_a\" contains itself"}, // and the templates' own holders too
        {"<Form id='f'>\n<Button normalimage='none.png'/></Form>", "screen.xml:3: image \"none.png\" is not in the catalogue"},
        {"<Form id='f'><GroupBox backimage='gone.png'/></Form>", "image \"gone.png\" is not in the catalogue"},
        {"<Form id='f'><Label color='255, 0, 0'/></Form>", "colour \"255, 0, 0\" has no alpha"},
        {"<Form id='f'><Label text='txt_missing'/></Form>", "text key \"txt_missing\" is not in the English"},
        {"<Form id='f'><Label id='x'></Form>", "screen.xml:3: not well-formed XML"},
        {"<Form id='pop' modal='true'/>", "screen.xml:2: pop-up \"pop\" leaves what is behind it undimmed"},
        {"<TmpWindow id='pop' modal='true' fade='false'/>", "pop-up \"pop\" leaves what is behind it undimmed"},
        {"<Form id='pop' modal='true' fade='true'>\n<Button id='x' normalimage='ok.png'/>\n"
         "<Button id='close' normalimage='btn_close.png' halign='right'/></Form>",
         "screen.xml:4: close button \"close\" of pop-up \"pop\" is not on the left"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> errors = Check(c.layouts);
        ASSERT_FALSE(errors.empty()) << c.layouts;
        const bool loops = std::string(c.report).find("contains itself") != std::string::npos;
        EXPECT_EQ(errors.size(), loops ? 3u : 1u) << c.layouts << "\n" << errors[0];
        EXPECT_NE(errors.back().find(c.report), std::string::npos) << errors.back();
    }
}

// Sources that the reader cannot take at all: each is one fault naming the file and the line,
// never a crash of the check (a deeply nested source once overflowed the recursive reader).
TEST_F(LayoutCheckTest, DeepCutAndGarbageSourcesAreFaultsWithTheirLine)
{
    std::string deep;
    for (int i = 0; i < 60000; ++i)
        deep += "<Group>";
    std::string garbage = "<Form id='f'>\n";
    // The formula gives a fixed, repeatable run of bytes from 1 to 255: 8, 139, 15 and so on.
    // Adding 1 after the remainder keeps out zero, which could end the text early. Line feeds are
    // among the bytes, so the case expects no particular line number.
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 131 + 7) % 255 + 1);
    const struct {
        const char* what = nullptr;
        std::string layouts;
        const char* report = nullptr;
    } cases[] = {
        {"sixty thousand levels", "<Form id='f'>\n" + deep, "screen.xml:3: elements nest deeper than 256 levels"},
        {"cut short", "<Form id='f'>\n<Label id='x' text=", "screen.xml:"},
        {"binary garbage", garbage, "screen.xml:"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> errors = Check(c.layouts);
        ASSERT_EQ(errors.size(), 1u) << c.what;
        // Searching backwards from position 0 can match only at the start, so the message has to
        // begin with the file name, not merely contain it.
        EXPECT_EQ(errors[0].rfind(c.report, 0), 0u) << c.what << ": " << errors[0];
    }
}

TEST_F(LayoutCheckTest, AGoodLayoutPasses)
{
    // These are the accepted counterparts of several faults above: a colour with four parts, a
    // text key that exists, a gap on an HGroup, and a pop-up with fade. The literal "string"
    // attribute needs no key in the table.
    EXPECT_TRUE(Check("<Form id='f' modal='true' fade='true'><Label id='t' text='txt_ok' color='1,2,3,4'/>"
                      "<Button id='b' normalimage='ok.png' pressedimage='' text=''/>"
                      "<PlaceHolder id='p' templateid='tpl_row'><Label id='a' string='x'/></PlaceHolder>"
                      "<HGroup gap='4' hlayoutalign='right'><Image image='ok.png' rotate='4'/></HGroup></Form>")
                    .empty());
}

// A pop-up may dim what is behind it with a blurred backdrop instead of the veil; a form that is
// not a pop-up (the battle's display) keeps its corner buttons where it likes.
TEST_F(LayoutCheckTest, APopUpDimsBehindItAndClosesFromTheLeft)
{
    // This form lacks fade just like the faulty "pop" above; the BlurryBox child is what makes it
    // acceptable.
    EXPECT_TRUE(Check("<Form id='b' modal='true'><BlurryBox id='blur_main'/>"
                      "<Button id='c' normalimage='btn_close.png' halign='left'/></Form>")
                    .empty());
    EXPECT_TRUE(Check("<Form id='hud'><Button id='x' normalimage='btn_close.png' halign='right'/></Form>").empty());
}

TEST_F(LayoutCheckTest, AFormLacksAnIdItsScreenLooksUp)
{
    // The id lbl_a is found although it lies inside a Group, so the search goes below the form's
    // direct children. A form missing from the sources gives one error for itself, none for its
    // ids, and it comes after the errors of the forms that exist.
    const std::vector<std::string> errors =
        Check("<Form id='f'><Group><Label id='lbl_a'/></Group></Form>", {{"f", {"lbl_a", "btn_b"}}, {"nowhere", {"x"}}});
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "screen.xml:2: form \"f\" lacks the id \"btn_b\" its screen looks up");
    EXPECT_EQ(errors[1], "screen ids: form \"nowhere\" is in no layout source");
}

TEST_F(LayoutCheckTest, ScreenIdTablesAreReadWithTheirFaults)
{
    std::vector<std::string> errors;
    // Comment and blank lines are skipped but still counted, which puts the line without a colon
    // at 4. A form with no ids after its colon, like frm_b, is no fault.
    const auto table = CLayoutCheck::ReadScreenIds("ids.txt", "# comment\nfrm_a: x y\n\nno colon here\nfrm_b:\n",
                                                    errors);
    EXPECT_EQ(table.at("frm_a"), (std::vector<std::string>{"x", "y"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "ids.txt:4: expected \"form: id id ...\"");
}

// The game's own layout sources, against the catalogue and texts the build made.
TEST_F(LayoutCheckTest, TheGamesLayoutSourcesPass)
{
    std::vector<CLayoutSource> sources;
    for (const auto& entry : std::filesystem::directory_iterator(HEXMARCH_SOURCE_DIR "/data/layout")) {
        if (entry.path().extension() == ".xml")
            sources.push_back({entry.path().string(), ReadSource(entry.path().string())});
    }
    ASSERT_FALSE(sources.empty());
    // Replaces the fixture's instance, which points at the temporary folder, so that the English
    // table is read from the game's data.
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(
        GameFolders{HEXMARCH_SOURCE_DIR "/data", HEXMARCH_SOURCE_DIR "/data"}));
    CStringTable english;
    ASSERT_TRUE(english.Load("stringtable_en.ini", true));
    // Faults in the id table and faults in the layouts are gathered in this one list, so either
    // kind fails the test.
    std::vector<std::string> errors;
    const std::string idsFile = HEXMARCH_SOURCE_DIR "/data/layout/screen_ids.txt";
    auto ids = CLayoutCheck::ReadScreenIds(idsFile, ReadSource(idsFile), errors);
    const std::set<std::string> images =
        CLayoutCheck::ReadImageNames(ReadSource(HEXMARCH_TEST_BUNDLE "/image/ui.xml"));
    // Stops here if the catalogue yielded no names; otherwise every image used in the layouts
    // would be reported as missing and hide the real cause.
    ASSERT_FALSE(images.empty());
    const CLayoutCheck check(m_factory, images, english, std::move(ids));
    for (const std::string& error : check.Check(sources))
        errors.push_back(error);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list. It shows just the first fault.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace

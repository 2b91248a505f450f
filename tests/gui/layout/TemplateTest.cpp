/*
 * Checks how a PlaceHolder fills itself from a Template, and what remains when the template cannot
 * be used. Layout text goes in through LoadLayouts, Open makes the form by its id, and the tests
 * then look up elements beneath it. Children written inside a PlaceHolder are overrides: they
 * change attributes of the template's elements and add none of their own. The last test calls
 * SetTemplateID directly, without a layout form.
 */
#include "tests/gui/GuiTestBundle.h"

#include "gui/controls/Label.h"
#include "gui/layout/PlaceHolder.h"

namespace {

using TemplateTest = GuiTest;

// The template has two direct children, title and body, which is the child count the tests expect;
// count and icon lie one level deeper.
constexpr char kCardTemplate[] = "<Template id='tpl_card'>"
                                 " <Label id='title' text='txt_title' font='font_text_2' width='100'/>"
                                 " <Group id='body' width='80'>"
                                 "  <Label id='count' string='0' width='20'/>"
                                 "  <Image id='icon' image='pic.png'/>"
                                 " </Group>"
                                 "</Template>";

TEST_F(TemplateTest, APlaceHolderMakesTheTemplateWithItsOverridesLevelByLevel)
{
    LoadLayouts(std::string(kCardTemplate) +
                "<Form id='f'>"
                " <PlaceHolder id='plain' templateid='tpl_card'/>"
                " <PlaceHolder id='changed' templateid='tpl_card'>"
                "  <Label id='title' text='txt_hello'/>"
                "  <Group id='body'><Label id='count' string='7'/></Group>"
                "  <Label id='extra' string='not made'/>"
                " </PlaceHolder>"
                "</Form>");
    CElement* form = Open("f");
    const CElement* plain = form->FindChild("plain");
    const CElement* changed = form->FindChild("changed");
    ASSERT_EQ(plain->GetChildCount(), 2);
    ASSERT_EQ(changed->GetChildCount(), 2);

    // The plain instance keeps the template's values although its sibling overrides them, so
    // overrides stay with their own holder. The key txt_title comes back as itself, while
    // txt_hello is resolved to its text.
    EXPECT_EQ(plain->FindChild("title")->GetText(), "txt_title");
    EXPECT_EQ(changed->FindChild("title")->GetText(), "Hello");
    // Only the attributes the instance names change.
    EXPECT_FLOAT_EQ(changed->FindChild("title")->GetWidth(), 100);
    // The count label is a grandchild of the holder, so FindChild searches below the first level.
    EXPECT_EQ(plain->FindChild("count")->GetText(), "0");
    EXPECT_EQ(changed->FindChild("count")->GetText(), "7");
    EXPECT_FLOAT_EQ(changed->FindChild("count")->GetWidth(), 20);
    EXPECT_FLOAT_EQ(changed->FindChild("body")->GetWidth(), 80);
    EXPECT_NE(changed->FindChild("icon"), nullptr);
    EXPECT_EQ(changed->FindChild("extra"), nullptr); // matches nothing: not made
}

TEST_F(TemplateTest, ABadTemplateIsLoggedAndLeavesThePlaceHolderEmpty)
{
    struct Case {
        const char* layouts = nullptr;
        const char* report = nullptr;
    };
    const Case cases[] = {
        {"<Form id='f'><PlaceHolder id='p' templateid='tpl_none'/></Form>", "names \"tpl_none\", which is no template"},
        {"<Form id='tpl_form'/><Form id='f'><PlaceHolder id='p' templateid='tpl_form'/></Form>",
         "names \"tpl_form\", which is no template"},
        {"<Template id='tpl_loop'><PlaceHolder id='p' templateid='tpl_loop'/></Template>"
         "<Form id='f'><PlaceHolder id='p' templateid='tpl_loop'/></Form>",
         "template \"tpl_loop\" contains itself"},
        {"<Template id='tpl_a'><Label id='l'/></Template><Form id='f'><Template id='tpl_a'/></Form>",
         "layout \"f\": template \"tpl_a\" is used as an element"},
    };
    for (const Case& c : cases) {
        LoadLayouts(c.layouts);
        CElement* form = Open("f");
        // A bad template must not stop the form from opening; the fault goes to the log and the
        // rest of the layout is still made.
        ASSERT_NE(form, nullptr) << c.layouts;
        EXPECT_TRUE(m_log.Reported(c.report)) << c.layouts;
        // Only the last case defines a label "l". Its absence shows that a template written inside
        // a form is not made as an element there.
        EXPECT_EQ(form->FindChild("l"), nullptr);
        // Every case names its form "f", so the old one is removed before the next is opened.
        m_gui->DestroyChild(form);
    }
}

TEST_F(TemplateTest, CodeCanFillAPlaceHolderWithoutOverrides)
{
    LoadLayouts(kCardTemplate);
    auto* holder = new CPlaceHolder();
    m_gui->AddChild(holder, false);
    // The empty node stands for no overrides, so the template's own values are used.
    holder->SetTemplateID("tpl_card", CXmlNode());
    EXPECT_EQ(holder->GetChildCount(), 2);
    holder->SetTemplateID("tpl_card", CXmlNode()); // again: made afresh, not added
    EXPECT_EQ(holder->GetChildCount(), 2);
    EXPECT_EQ(holder->FindChild("title")->GetText(), "txt_title");
}

} // namespace

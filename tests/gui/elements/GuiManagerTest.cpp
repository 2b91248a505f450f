/*
 * Exercises the manager that owns the layouts, the open elements, the screen fade and the queue of
 * elements to remove. Layout faults are read from return values, the fault text and the log. Fades
 * and queued removals take effect in Update, so these tests act first, step time and then look.
 * TrackedElement counts live objects to show who frees an element and when.
 */
#include "tests/gui/GuiTestBundle.h"

#include "gui/controls/Label.h"

namespace {

using GuiManagerTest = GuiTest;

// Counts how many of its kind are alive, so a double delete or a leak shows.
class TrackedElement : public CElement {
public:
    TrackedElement() { ++alive; }
    ~TrackedElement() override { --alive; }
    // Shared by all tests in this file, so each one has to bring it back to 0 before it ends.
    static int alive;
};
int TrackedElement::alive = 0;

// The parent's tree takes the element over, so callers delete it only after unlinking it.
TrackedElement* AddTracked(CElement* parent)
{
    auto* element = new TrackedElement();
    parent->AddChild(element, true);
    return element;
}

TEST_F(GuiManagerTest, ALaterLayoutWithTheSameIdReplacesTheEarlierOne)
{
    LoadLayouts("<Form id='f'><Label id='first'/></Form><Form id='f'><Label id='second'/></Form>");
    EXPECT_EQ(m_gui->GetLayoutCount(), 1);
    CElement* form = Open("f");
    EXPECT_NE(form->FindChild("second"), nullptr);
    EXPECT_EQ(form->FindChild("first"), nullptr);
}

TEST_F(GuiManagerTest, AMissingOrRootlessLayoutFileLeavesNoLayouts)
{
    // Three ways to fail: no such file, a root with the wrong name, and a Form tag that is never
    // closed.
    const std::string files[] = {m_dir.File("nowhere.xml"), m_dir.Write("other.xml", "<Other><Form id='f'/></Other>"),
                                 m_dir.Write("broken.xml", "<Layouts><Form id='f'></Layouts>")};
    for (const std::string& file : files) {
        EXPECT_FALSE(m_gui->LoadLayoutsFrom(file)) << file;
        EXPECT_NE(m_gui->GetLayoutFault().find(file), std::string::npos) << m_gui->GetLayoutFault();
        EXPECT_EQ(m_gui->GetLayoutCount(), 0) << file;
        EXPECT_EQ(m_gui->AddLayoutElement("f", nullptr), nullptr) << file;
    }
    EXPECT_TRUE(m_log.Reported("no form can be made"));
    EXPECT_TRUE(m_log.Reported("\"f\" is not in the layout file"));
}

TEST_F(GuiManagerTest, AnUnknownTagIsLoggedWithItsLayoutAndLeftOut)
{
    LoadLayouts("<Form id='shop'><Label id='a'/><Gadget id='g'><Label id='inner'/></Gadget><Label id='b'/></Form>");
    CElement* form = Open("shop");
    ASSERT_NE(form, nullptr);
    // The unknown tag takes its whole subtree with it, but the sibling after it is still built.
    EXPECT_EQ(form->GetChildCount(), 2);
    EXPECT_EQ(form->FindChild("inner"), nullptr);
    EXPECT_TRUE(m_log.Reported("layout \"shop\": unknown tag \"Gadget\""));
}

TEST_F(GuiManagerTest, FadeOutCoversThenNotifiesOneUpdateLater)
{
    auto* held = new TrackedElement();
    // The manager takes over the held element and frees it by the end of the fade in, so the test
    // never deletes it.
    m_gui->FadeOut(42, held);
    EXPECT_EQ(m_gui->GetFadeState(), GUI_FADE_OUT);
    Update(0.4f);
    EXPECT_FLOAT_EQ(m_gui->GetFadeAlpha(), 1);
    // The alpha is already 1 here, but the notice waits for the next Update.
    EXPECT_EQ(m_receiver.Count(GUI_NOTIFY_FADE_OUT_END), 0);
    Update(0.016f);
    EXPECT_EQ(m_gui->GetFadeState(), GUI_FADE_COVERED);
    ASSERT_EQ(m_receiver.Count(GUI_NOTIFY_FADE_OUT_END), 1);
    EXPECT_EQ(m_receiver.events.back().value, 42);
    EXPECT_EQ(m_receiver.events.back().sender, m_gui);
    EXPECT_EQ(m_gui->GetHeldElement(), held);

    m_gui->FadeIn(7);
    for (int i = 0; i < 25; ++i)
        Update(0.02f);
    EXPECT_EQ(m_gui->GetFadeState(), GUI_FADE_NONE);
    EXPECT_FLOAT_EQ(m_gui->GetFadeAlpha(), 0);
    ASSERT_EQ(m_receiver.Count(GUI_NOTIFY_FADE_IN_END), 1);
    EXPECT_EQ(m_receiver.events.back().value, 7);
    EXPECT_EQ(m_gui->GetHeldElement(), nullptr);
    EXPECT_EQ(TrackedElement::alive, 0);
}

TEST_F(GuiManagerTest, EveryTouchDuringAFadeIsTakenAndReachesNothing)
{
    LoadLayouts("<Form id='f'><Button id='b' normalimage='button.png'/></Form>");
    CElement* button = Open("f")->FindChild("b");
    // The order matters, because each state builds on the one before: a fade out, then fully
    // covered, then the fade in from there.
    for (int state : {GUI_FADE_OUT, GUI_FADE_COVERED, GUI_FADE_IN}) {
        if (state == GUI_FADE_IN)
            m_gui->FadeIn(0);
        else
            m_gui->FadeOut(0, nullptr);
        if (state == GUI_FADE_COVERED) {
            Update(0.5f);
            // Being covered takes one more Update after the alpha is full, even one of zero
            // length.
            Update(0.0f);
        }
        ASSERT_EQ(m_gui->GetFadeState(), state);
        EXPECT_EQ(Tap(button), GUI_EVENT_TAKEN);
        EXPECT_TRUE(m_receiver.events.empty() || m_receiver.Count(GUI_NOTIFY_CLICK) == 0);
    }
}

TEST_F(GuiManagerTest, TheRemovalQueueFreesEachElementOnceAndNeverAFreedOne)
{
    struct Case {
        const char* name = nullptr;
        void (*queue)(CGuiManager* gui, TrackedElement* parent, TrackedElement* child) = nullptr;
        // Only "freed by code first" leaves one alive: the child is gone and its parent was never
        // queued.
        int alive = 0; // of the two, after the update
    };
    const Case cases[] = {
        {"twice", [](CGuiManager* gui, TrackedElement* parent, TrackedElement*) {
             gui->RemoveLater(parent);
             gui->RemoveLater(parent);
         }, 0},
        {"ancestor first", [](CGuiManager* gui, TrackedElement* parent, TrackedElement* child) {
             // Freeing the parent frees the child too, so the child's own entry must be dropped
             // and not followed.
             gui->RemoveLater(parent);
             gui->RemoveLater(child);
         }, 0},
        {"descendant first", [](CGuiManager* gui, TrackedElement* parent, TrackedElement* child) {
             gui->RemoveLater(child);
             gui->RemoveLater(parent);
         }, 0},
        {"freed by code first", [](CGuiManager* gui, TrackedElement* parent, TrackedElement* child) {
             gui->RemoveLater(child);
             parent->DestroyChild(child);
         }, 1},
        {"ancestor freed by code first", [](CGuiManager* gui, TrackedElement* parent, TrackedElement*) {
             // The queued child dies with its parent before the update, which leaves an entry for
             // a freed element.
             gui->RemoveLater(parent->GetFirstChild());
             gui->DestroyChild(parent);
         }, 0},
    };
    for (const Case& c : cases) {
        TrackedElement* parent = AddTracked(m_gui);
        TrackedElement* child = AddTracked(parent);
        c.queue(m_gui, parent, child);
        Update(0.016f);
        // A second delete would take the count below the expected number, and a leak would leave
        // it above.
        EXPECT_EQ(TrackedElement::alive, c.alive) << c.name;
        EXPECT_EQ(m_gui->GetQueuedCount(), 0) << c.name;
        // Frees a parent that is still there, so the next case starts from 0.
        m_gui->RemoveAllChildren();
        EXPECT_EQ(TrackedElement::alive, 0) << c.name;
    }
}

TEST_F(GuiManagerTest, AnElementUnlinkedBeforeTheUpdateIsNotDeletedByTheQueue)
{
    TrackedElement* element = AddTracked(m_gui);
    m_gui->RemoveLater(element);
    // RemoveChild unlinks without freeing. The element then belongs to the test, which deletes it
    // at the end.
    m_gui->RemoveChild(element);
    Update(0.016f);
    EXPECT_EQ(TrackedElement::alive, 1);
    delete element;
}

TEST_F(GuiManagerTest, TextsAreLookedUpInTheTable)
{
    EXPECT_EQ(CGuiManager::LookupText("txt_hello"), "Hello");
    // An unknown key comes back unchanged, so a missing text shows up as its key.
    EXPECT_EQ(CGuiManager::LookupText("txt_missing"), "txt_missing");
    EXPECT_EQ(CGuiManager::LookupText(""), "");
}

} // namespace

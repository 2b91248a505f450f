#pragma once

#include "gui/layout/ControlFactory.h"
#include "gui/elements/GuiManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/graphics/RecordingGraphics.h"
#include "utility/StringTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Records the notifications that reach the root, and answers touches with a chosen value.
class RecordingReceiver : public IEventReceiver {
public:
    int OnEvent(const CGuiEvent& event) override
    {
        events.push_back(event);
        return 0;
    }
    // The notifications of one code.
    int Count(int code) const
    {
        int count = 0;
        for (const CGuiEvent& event : events)
            count += event.type == GUI_EVENT_NOTIFY && event.code == code;
        return count;
    }

    std::vector<CGuiEvent> events;
};

// A GUI over a bundle in a temporary folder, drawn by a recording device: a layout file written by
// the test, a small image catalogue ("pic.png" 100 x 40, "panel.png" 48 x 48, "button.png" and
// "button_down.png" 60 x 30), the DejaVu font as "font_text_2", a string table with the key
// "txt_hello" ("Hello"). The manager is made on a tablet layout (UI scale 1) at 1334 x 750.
class GuiTest : public ::testing::Test {
protected:
    GuiTest();
    ~GuiTest() override;

    // Writes the layouts (the children of "Layouts") and loads them.
    void LoadLayouts(const std::string& layouts);
    // Loads a layout under the manager and lays every root out.
    CElement* Open(const std::string& id);
    void LayOut() { m_gui->LayoutRoots(); }
    // A touch through the manager, as the kernel gives it.
    int Touch(int phase, float x, float y, int touchId = 1);
    // A tap (began and ended) at the centre of an element.
    int Tap(const CElement* element, int touchId = 1);
    void Update(float dt) { m_gui->Update(dt); }
    // Renders the GUI and gives the rectangles of the textured quads drawn, in drawing order
    // (empty glyphs left out).
    std::vector<GuiRect> RenderQuads();

    TempDirectory m_dir;
    RecordingGraphics m_graphics;
    LogCapture m_log;
    CStringTable m_texts;
    RecordingReceiver m_receiver;
    std::vector<std::string> m_sounds;
    CGuiManager* m_gui = nullptr;
};

// An element that counts its layout work.
class CountingElement : public CElement {
public:
    GuiSize MeasureOverride(GuiSize constraint) override
    {
        ++measures;
        return CElement::MeasureOverride(constraint);
    }
    void ArrangeOverride(GuiSize& size) override
    {
        ++arranges;
        CElement::ArrangeOverride(size);
    }
    int measures = 0;
    int arranges = 0;
};

#pragma once

#include "framework/game/KernelGameContext.h"
#include "framework/progress/Corps.h"
#include "tests/framework/scenes/ScreenTestSupport.h"

#include <memory>
#include <string>

class CEntityHeadquarters;
class CGeneral;
class CLabel;

// The headquarters' screens over a running kernel: the player's corps with its banks, the progress
// stores and the headquarters that writes "headquarter.sav" into the test's documents folder.
class GeneralScreensTest : public ScreenTest {
protected:
    GeneralScreensTest();
    ~GeneralScreensTest() override;

    // A general of the corps' bank at the rank and nobility levels.
    CGeneral& Hire(int id, int rank, int nobility);
    // Opens the screen with the arguments and applies the opening; the screen on top.
    template <class Screen> Screen* OpenWith(const std::string& name, const CVarSet& args)
    {
        m_kernel->OpenScene(name, args);
        Frame();
        return dynamic_cast<Screen*>(m_kernel->GetTopScene());
    }
    // The corps as the save on disk holds it: what a restart would show.
    std::unique_ptr<CCorps> CorpsFromSave();
    // The element of the id below the parent; fails the test when missing.
    static CElement* Part(CElement* parent, const std::string& id);
    static bool Shown(CElement* parent, const std::string& id);
    static std::string TextOf(CElement* parent, const std::string& id);
    static std::string PictureOf(CElement* parent, const std::string& id);
    static uint32_t ColourOf(CElement* parent, const std::string& id);
    // The item of the repeater below the parent.
    static CElement* Row(CElement* parent, const std::string& repeaterId, int index);

    std::unique_ptr<CKernelGameContext> m_context;
    CCorps m_corps;
    CEntityHeadquarters* m_headquarters = nullptr;
};

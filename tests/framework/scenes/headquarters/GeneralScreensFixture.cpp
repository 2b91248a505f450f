/*
 * Builds the small game world the general screens run in and gives the tests their ways to read a
 * form. The constructor ties the corps, the context and the kernel's entities together, Hire puts
 * generals into the bank, and CorpsFromSave loads a second corps from disk. The lookups all go
 * through Part, which reports a missing control and returns null, so calls can be nested.
 */
#include "tests/framework/scenes/headquarters/GeneralScreensFixture.h"

#include "framework/battle/objects/General.h"
#include "framework/data/DataSystem.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/progress/EntityProgress.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/RecordFile.h"
#include "gui/controls/Button.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "protobuf/Game.pb.h"
#include "core/graphics/rkSprite.h"

GeneralScreensTest::GeneralScreensTest()
    : m_context(std::make_unique<CKernelGameContext>(*m_kernel, *CDataSystem::FromKernel(*m_kernel)))
{
    // The context must know the corps before the corps is initialised with it and before the
    // entities receive that context.
    m_context->SetCorps(&m_corps);
    m_corps.Init(m_context.get(), true);
    m_kernel->AddEntity("Progress", std::make_unique<CEntityProgress>(*m_context));
    m_headquarters = dynamic_cast<CEntityHeadquarters*>(m_kernel->AddEntity(
        "Headquarters", std::make_unique<CEntityHeadquarters>(*m_context, [] { return std::string("test-device"); })));
    // A first start: nothing on disk yet, a new headquarters.
    m_headquarters->Load();
}

GeneralScreensTest::~GeneralScreensTest()
{
    // The entities were built on m_context, so they are released here, before the members are
    // destroyed.
    m_kernel->ReleaseAllEntities();
}

CGeneral& GeneralScreensTest::Hire(int id, int rank, int nobility)
{
    CGeneral* general = m_corps.GetGeneralBank()->UnlockGeneral(id);
    EXPECT_NE(general, nullptr) << "general " << id;
    // Init replaces the rank and nobility the bank gave him. The bank keeps ownership of the
    // general returned.
    EXPECT_TRUE(general->Init(id, rank, nobility));
    return *general;
}

std::unique_ptr<CCorps> GeneralScreensTest::CorpsFromSave()
{
    Game::ProtoBuf::HeadquarterArgs record;
    // Something must have saved before this call: a missing or unreadable file fails the test
    // here.
    EXPECT_EQ(RecordFile::Read(m_documents.File(CEntityHeadquarters::SAVE_FILE), record), RecordFile::ReadResult::Ok);
    auto corps = std::make_unique<CCorps>();
    corps->Init(m_context.get(), false);
    corps->Load(record.corps());
    return corps;
}

CElement* GeneralScreensTest::Part(CElement* parent, const std::string& id)
{
    // A null parent counts as not found, so a failed outer lookup does not crash the inner one.
    CElement* found = parent ? parent->FindChild(id) : nullptr;
    EXPECT_NE(found, nullptr) << id;
    return found;
}

bool GeneralScreensTest::Shown(CElement* parent, const std::string& id)
{
    CElement* found = Part(parent, id);
    return found && found->IsVisible();
}

std::string GeneralScreensTest::TextOf(CElement* parent, const std::string& id)
{
    auto* label = dynamic_cast<CLabel*>(Part(parent, id));
    return label ? label->GetString() : "";
}

std::string GeneralScreensTest::PictureOf(CElement* parent, const std::string& id)
{
    CElement* found = Part(parent, id);
    // An image is asked for its sprite, a button for sprite 0; other controls and missing sprites
    // give an empty name.
    if (auto* image = dynamic_cast<CImage*>(found))
        return image->GetSprite() ? image->GetSprite()->GetName() : "";
    if (auto* button = dynamic_cast<CButton*>(found))
        return button->GetSprite(0) ? button->GetSprite(0)->GetName() : "";
    return "";
}

uint32_t GeneralScreensTest::ColourOf(CElement* parent, const std::string& id)
{
    auto* label = dynamic_cast<CLabel*>(Part(parent, id));
    return label ? label->GetColor() : 0;
}

CElement* GeneralScreensTest::Row(CElement* parent, const std::string& repeaterId, int index)
{
    auto* repeater = dynamic_cast<CRepeater*>(Part(parent, repeaterId));
    EXPECT_NE(repeater, nullptr) << repeaterId;
    // An index past the end is reported with the repeater's name instead of being passed on to
    // GetItem.
    if (!repeater || index >= repeater->GetItemCount()) {
        ADD_FAILURE() << repeaterId << " has no item " << index;
        return nullptr;
    }
    return repeater->GetItem(index);
}

/*
 * Owns the game's systems, entities and properties, and drives them through start-up, frames,
 * touches and shutdown. Systems are created by the constructor, started by Init in registration
 * order and taken down in reverse; entities are initialised as they are added and released newest
 * first. Update and Render walk snapshots of the entities, so a release during a walk is put off
 * until the outermost walk ends. Property changes mark the settings and then call the listeners.
 * Much of the rest forwards to a cached system pointer and does little or nothing when that system
 * is absent.
 */
#include "framework/kernel/Kernel.h"

#include "framework/kernel/INetwork.h"

#include "framework/kernel/AdSystem.h"
#include "framework/kernel/AudioSystem.h"
#include "framework/kernel/EntityProperty.h"
#include "framework/kernel/GameSystem.h"
#include "framework/kernel/IFrameDevice.h"
#include "framework/kernel/IFightNumbers.h"
#include "framework/kernel/IGuiSystem.h"
#include "framework/kernel/IKeyboard.h"
#include "framework/kernel/INetwork.h"
#include "framework/kernel/ISoundBridge.h"
#include "framework/kernel/ITouch.h"
#include "framework/kernel/IUrlOpener.h"
#include "framework/kernel/SceneBase.h"
#include "framework/kernel/SceneEventRegistry.h"
#include "framework/kernel/SceneLoadingBase.h"
#include "framework/kernel/SceneManager.h"
#include "framework/kernel/TextSystem.h"
#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/Utility.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Set only once the constructor has returned. Code that runs during construction, such as an
// entity's Init, must use the kernel pointer it is given, because Instance() would still assert.
CKernel* g_instance = nullptr;

struct LayoutClass {
    // The height in design units; the width follows from the screen's proportions.
    int designHeight = 0;
    SafeAreaInsets insets;
};

// Phone, phone with a notch, tablet, tablet with a home indicator.
constexpr LayoutClass kLayoutClasses[] = {
    {375, {0, 0, 0, 0}},
    {390, {62, 0, 62, 27}},
    {900, {0, 0, 0, 0}},
    {900, {0, 0, 0, 14}},
};

} // namespace

CKernel::CKernel(const CKernelRegistration& registration)
{
    // Entries are replayed in their given order. Start values must come after the entity that
    // defines their properties, or SetStartProperties drops them.
    for (const CKernelRegistration::Entry& entry : registration.GetEntries())
        Register(entry);
}

CKernel::~CKernel()
{
    // After DestroyInstance this second call returns at once, since Shutdown runs only one time.
    Shutdown();
}

CKernel& CKernel::CreateInstance(const CKernelRegistration& registration)
{
    RK_ASSERT(g_instance == nullptr);
    g_instance = new CKernel(registration);
    return *g_instance;
}

CKernel& CKernel::Instance()
{
    RK_ASSERT(g_instance != nullptr);
    return *g_instance;
}

bool CKernel::HasInstance()
{
    return g_instance != nullptr;
}

void CKernel::DestroyInstance()
{
    if (!g_instance)
        return;
    // Shut down while the instance is still reachable: screens and entities use it on their
    // way out.
    g_instance->Shutdown();
    delete g_instance;
    g_instance = nullptr;
}

void CKernel::Register(const CKernelRegistration::Entry& entry)
{
    switch (entry.kind) {
    case CKernelRegistration::Entry::System:
        AddSystem(entry.name, entry.factory());
        break;
    case CKernelRegistration::Entry::Entity:
        AddEntity(entry.name, entry.factory());
        break;
    case CKernelRegistration::Entry::Properties:
        SetStartProperties(entry.values);
        break;
    }
}

void CKernel::AddSystem(const std::string& name, std::unique_ptr<IEntity> system)
{
    // A factory must deliver an object, and a system name may be used once; unlike entities,
    // systems are not counted.
    RK_ASSERT(system != nullptr);
    RK_ASSERT(m_systemsByName.find(name) == m_systemsByName.end());
    IEntity* added = system.get();
    added->SetKernel(this);
    // The map only points to the system, while the vector owns it and keeps the registration order
    // that start and shutdown rely on.
    m_systemsByName.emplace(name, added);
    m_systems.emplace_back(name, std::move(system));

    // These names are fixed keys for the cached pointers. If the object under a name is not of the
    // expected type, the cast gives null and the kernel behaves as if that system were absent.
    if (name == "SceneManager")
        m_pSceneManager = dynamic_cast<CSceneManager*>(added);
    else if (name == "GameSystem")
        m_pGameSystem = dynamic_cast<CGameSystem*>(added);
    else if (name == "TimerSystem")
        m_pTimerSystem = dynamic_cast<CTimerSystem*>(added);
    else if (name == "MotionSystem")
        m_pMotionSystem = added;
    else if (name == "GUISystem") {
        // The GUI is kept twice: as an entity for the drawing pass, and as an interface for layout
        // and touches.
        m_pGuiEntity = added;
        m_pGuiSystem = dynamic_cast<IGuiSystem*>(added);
    } else if (name == "RenderSystem")
        m_pFrameDevice = dynamic_cast<IFrameDevice*>(added);
    else if (name == "AudioSystem")
        m_pAudioSystem = dynamic_cast<CAudioSystem*>(added);
    else if (name == "TextSystem")
        m_pTextSystem = dynamic_cast<CTextSystem*>(added);
    else if (name == "AdSystem")
        m_pAdSystem = dynamic_cast<CAdSystem*>(added);
}

void CKernel::ForgetCachedSystem(const IEntity* system)
{
    if (system == m_pSceneManager)
        m_pSceneManager = nullptr;
    if (system == m_pGameSystem)
        m_pGameSystem = nullptr;
    if (system == m_pTimerSystem)
        m_pTimerSystem = nullptr;
    if (system == m_pMotionSystem)
        m_pMotionSystem = nullptr;
    // One comparison clears both pointers, since they stand for the same object.
    if (system == m_pGuiEntity) {
        m_pGuiEntity = nullptr;
        m_pGuiSystem = nullptr;
    }
    // The device pointer is of an unrelated interface type, so the system is cast before
    // comparing. When both sides are null, the assignment changes nothing.
    if (dynamic_cast<const IFrameDevice*>(system) == m_pFrameDevice)
        m_pFrameDevice = nullptr;
    if (system == m_pAudioSystem)
        m_pAudioSystem = nullptr;
    if (system == m_pTextSystem)
        m_pTextSystem = nullptr;
    if (system == m_pAdSystem)
        m_pAdSystem = nullptr;
}

// Writes straight to the property store, so start values call no listeners and do not mark the
// settings as changed. An undefined name is logged here, whereas SetInt would assert.
void CKernel::SetStartProperties(const std::vector<CKernelRegistration::PropertyValue>& values)
{
    for (const CKernelRegistration::PropertyValue& property : values) {
        const char* name = property.name.c_str();
        // The value's own type chooses the branch. An int meant for a string property fails the
        // inner test and falls through to the warning.
        if (const int32_t* number = std::get_if<int32_t>(&property.value)) {
            if (m_properties.Type(name) == VAR_TYPE_INT) {
                m_properties.SetInt(name, *number);
                continue;
            }
        } else if (m_properties.Type(name) == VAR_TYPE_STRING) {
            m_properties.SetString(name, std::get<std::string>(property.value).c_str());
            continue;
        }
        LogWarning("the start-up value of \"%s\" is dropped: no property of that type is defined", name);
    }
}

void CKernel::Init(int screenWidth, int screenHeight, int orientation, int layoutClass, const char* layoutFile,
                   float contentScale)
{
    // The class is used as an index into the four layout entries.
    RK_ASSERT(layoutClass >= 0 && layoutClass <= 3);
    // Both generators are seeded from the clock plus separate rand() results, so their seeds
    // normally differ. The sums are unsigned because they may wrap.
    const auto now = static_cast<unsigned int>(std::time(nullptr));
    std::srand(now);
    SetRandSeed(static_cast<unsigned int>(std::rand()) + now);
    SetGameSeed(static_cast<int32_t>(static_cast<unsigned int>(std::rand()) + now));

    // Must be set before SetScreenMetrics, which looks up the design height and insets by it.
    m_layoutClass = layoutClass;
    m_orientation = orientation;
    m_contentScale = contentScale;
    // The sizes are computed before the systems start, so that their Init can already read them.
    SetScreenMetrics(screenWidth, screenHeight);
    // A null or empty name selects the default file.
    m_layoutFile = layoutFile && *layoutFile ? layoutFile : "layout.xml";

    for (auto& [name, system] : m_systems) {
        system->SetKernel(this);
        if (!system->Init(this))
            LogError("the system \"%s\" did not start: the game runs without what it failed to set up", name.c_str());
    }
    // Touches are accepted in this state only, and it is entered after each system has had its
    // Init, failed ones included.
    m_state = Running;
}

// Derives the design and resource sizes from the pixel size, in whole numbers that round down. For
// class 0 at 1334 x 750 the width is 1334 * 375 / 750 = 667, above the minimum of 500, and the
// ratio 0.5 gives a resource size of 1334 x 750.
void CKernel::SetScreenMetrics(int screenWidth, int screenHeight)
{
    const LayoutClass& layout = kLayoutClasses[m_layoutClass];
    m_designSize.height = layout.designHeight;
    // A height of 0 gives width 0 instead of a division by zero.
    m_designSize.width = screenHeight == 0 ? 0 : screenWidth * layout.designHeight / screenHeight;
    // The forms are drawn for screens no narrower than a tablet held sideways (4:3): a narrower
    // one (an upright window) keeps that width and grows taller instead, so no form is cut at its
    // sides.
    const int narrowest = layout.designHeight * 4 / 3;
    // Both sizes must be positive because the width becomes a divisor. For class 0 at 750 x 1334
    // the first width is 210, so it is raised to 500 and the height becomes 1334 * 500 / 750 =
    // 889.
    if (screenWidth > 0 && screenHeight > 0 && m_designSize.width < narrowest) {
        m_designSize.width = narrowest;
        m_designSize.height = screenHeight * narrowest / screenWidth;
    }
    m_screenSize = {screenWidth, screenHeight};
    m_safeAreaInsets = layout.insets;
    m_pixelRatio = m_layoutClass >= 2 ? 1.0f : 0.5f;
    m_resourceSize = {static_cast<int32_t>(static_cast<float>(m_designSize.width) / m_pixelRatio),
                      static_cast<int32_t>(static_cast<float>(m_designSize.height) / m_pixelRatio)};
}

void CKernel::Resize(int screenWidth, int screenHeight)
{
    if (m_state == Stopped)
        return;
    // New metrics come first because the three receivers are handed the kernel to read them from.
    // The device and the GUI hear of it before the screens.
    SetScreenMetrics(screenWidth, screenHeight);
    if (m_pFrameDevice)
        m_pFrameDevice->OnScreenResized(this);
    if (m_pGuiSystem)
        m_pGuiSystem->OnScreenResized(this);
    if (m_pGameSystem)
        m_pGameSystem->OnScreenResized(this);
}

void CKernel::Shutdown()
{
    if (m_shutDown)
        return;
    // Set before any exit code runs, so a nested call returns at once.
    m_shutDown = true;
    m_state = Stopped;
    // Entities go first, while the systems they may call on their way out are still there.
    ReleaseAllEntities();
    while (!m_systems.empty()) {
        // Out of the containers before its exit code runs: a screen leaving with the scene
        // manager must not find a timer system that has already gone.
        std::unique_ptr<IEntity> system = std::move(m_systems.back().second);
        m_systemsByName.erase(m_systems.back().first);
        m_systems.pop_back();
        // The cached pointer is cleared before Exit, so kernel calls made by the leaving system
        // find it absent. The object itself is deleted at the end of this loop pass.
        ForgetCachedSystem(system.get());
        system->Exit(this);
    }
    // Listeners and properties outlast the systems, because exit code may still query a property
    // or remove its callback, and a query of an undefined property asserts.
    m_propertyListeners.clear();
    m_properties.Clear();
    m_keyboard.reset();
    // The kernel owns a hook that is still installed, though it holds it by a plain pointer.
    delete m_pTouchHook;
    m_pTouchHook = nullptr;
}

// Silences the audio and asks for the loading screen without its form. It resets no properties or
// entities itself.
void CKernel::Restart(const std::string& sceneName)
{
    if (m_pAudioSystem) {
        m_pAudioSystem->StopMusic();
        m_pAudioSystem->StopAllSounds();
    }
    ShowLoading(sceneName, CVarSet(), false);
}

IEntity* CKernel::GetSystem(const std::string& name) const
{
    const auto found = m_systemsByName.find(name);
    return found == m_systemsByName.end() ? nullptr : found->second;
}

IEntity* CKernel::GetEntity(const std::string& name) const
{
    const auto found = m_entitiesByName.find(name);
    return found == m_entitiesByName.end() ? nullptr : found->second.entity.get();
}

IEntity* CKernel::AddEntity(const std::string& name, std::unique_ptr<IEntity> entity)
{
    RK_ASSERT(entity != nullptr);
    const auto found = m_entitiesByName.find(name);
    // A name already in use only gains a reference. The object passed in is destroyed on return
    // without Init or Exit, and the caller gets the one already registered.
    if (found != m_entitiesByName.end()) {
        ++found->second.refCount;
        return found->second.entity.get();
    }
    IEntity* added = entity.get();
    added->SetKernel(this);
    // Cached before Init, so the kernel's property calls can reach the entity while it is still
    // starting.
    if (name == "Property")
        m_pPropertyEntity = dynamic_cast<CEntityProperty*>(added);
    // The entity is not in the containers yet, so GetEntity does not find it during its own Init.
    // Entities that its Init adds are registered ahead of it and thus released after it. A failed
    // Init does not keep it from being registered.
    if (!added->Init(this))
        LogError("the entity \"%s\" did not start: the game runs without what it failed to set up", name.c_str());
    m_entitiesByName.emplace(name, EntityRecord{std::move(entity), 1});
    m_entitiesInOrder.push_back({name, added});
    return added;
}

// Returns 0 for an unknown name and 1 otherwise, even if other references keep the entity alive.
int CKernel::ReleaseEntity(const std::string& name)
{
    const auto found = m_entitiesByName.find(name);
    if (found == m_entitiesByName.end())
        return 0;
    if (--found->second.refCount == 0)
        RetireEntity(found);
    return 1;
}

// Ignores the reference counts. The last entry is read afresh on each pass, because an entity's
// exit may add or release others. Both containers must hold the same names, or the lookup would
// fail.
void CKernel::ReleaseAllEntities()
{
    while (!m_entitiesInOrder.empty())
        RetireEntity(m_entitiesByName.find(m_entitiesInOrder.back().name));
}

void CKernel::RetireEntity(std::map<std::string, EntityRecord, std::less<>>::iterator record)
{
    // Ownership is taken out first, so erasing the record does not delete the entity. From here
    // its name is free and lookups no longer find it.
    std::unique_ptr<IEntity> entity = std::move(record->second.entity);
    m_entitiesByName.erase(record);
    std::erase_if(m_entitiesInOrder, [&entity](const NamedEntity& named) { return named.entity == entity.get(); });
    if (entity.get() == m_pPropertyEntity)
        m_pPropertyEntity = nullptr;
    // A walk in progress holds plain pointers, so the object has to stay alive until the outermost
    // walk is over.
    if (m_walkDepth > 0)
        m_retired.push_back(std::move(entity));
    else
        DestroyEntity(std::move(entity));
}

void CKernel::DestroyEntity(std::unique_ptr<IEntity> entity)
{
    // Exit runs while the object is whole; it is deleted when the parameter goes out of scope.
    entity->Exit(this);
}

bool CKernel::IsRetired(const IEntity* entity) const
{
    // Comparing addresses is enough: a retired entity is still allocated during the walk, so no
    // new one can have its address.
    return std::any_of(m_retired.begin(), m_retired.end(),
                       [entity](const std::unique_ptr<IEntity>& retired) { return retired.get() == entity; });
}

std::vector<IEntity*>& CKernel::BeginWalk()
{
    // One snapshot per depth, kept between frames, so that a warm frame allocates nothing.
    if (m_walks.size() <= static_cast<size_t>(m_walkDepth))
        m_walks.emplace_back();
    // The depth is the index: the outermost walk uses list 0 and a walk started inside it list 1,
    // so neither overwrites the other. Every call needs a matching EndWalk, or retired entities
    // would never be freed.
    std::vector<IEntity*>& walk = m_walks[static_cast<size_t>(m_walkDepth++)];
    walk.clear();
    return walk;
}

void CKernel::EndWalk()
{
    // An inner walk frees nothing, because the outer one may still hold the pointers.
    if (--m_walkDepth > 0)
        return;
    while (!m_retired.empty()) {
        // Taken off the list before its exit code runs. The depth is 0 by now, so entities
        // released by that code are destroyed directly.
        std::unique_ptr<IEntity> entity = std::move(m_retired.front());
        m_retired.erase(m_retired.begin());
        DestroyEntity(std::move(entity));
    }
}

std::vector<std::string> CKernel::GetSystemNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, system] : m_systems)
        names.push_back(name);
    return names;
}

std::vector<std::string> CKernel::GetEntityNames() const
{
    std::vector<std::string> names;
    for (const NamedEntity& named : m_entitiesInOrder)
        names.push_back(named.name);
    return names;
}

void CKernel::SetInt(const char* name, int value)
{
    RK_ASSERT(m_properties.Find(name));
    // A property of another type is left alone without a message.
    if (m_properties.Type(name) != VAR_TYPE_INT)
        return;
    const int oldValue = m_properties.GetInt(name);
    if (value == oldValue)
        return;
    // The value is stored before the listeners run, so a callback that queries the property sees
    // the new one. Setting an equal value returned above and notifies nobody.
    m_properties.SetInt(name, value);
    MarkSettingsChanged(name);
    NotifyPropertyChanged(name, CVar(oldValue), CVar(value));
}

int CKernel::QueryInt(const char* name)
{
    RK_ASSERT(m_properties.Find(name));
    return m_properties.GetInt(name);
}

// With 40 stored and a delta of -15, the listeners get 40 and 25 and the caller gets 25. It goes
// through SetInt, so a delta of 0 triggers nothing.
int CKernel::AddInt(const char* name, int delta)
{
    const int sum = QueryInt(name) + delta;
    SetInt(name, sum);
    return sum;
}

void CKernel::SetString(const char* name, const char* text)
{
    RK_ASSERT(m_properties.Find(name));
    // Null text, a property of another type and an unchanged text are all ignored. A real change
    // marks the settings but calls no listeners, unlike SetInt.
    if (!text || m_properties.Type(name) != VAR_TYPE_STRING || StrEqual(m_properties.GetString(name), text))
        return;
    m_properties.SetString(name, text);
    MarkSettingsChanged(name);
}

const char* CKernel::QueryString(const char* name)
{
    RK_ASSERT(m_properties.Find(name));
    return m_properties.GetString(name);
}

void CKernel::SetPropBit(const char* name, int bit, bool on)
{
    // Bits are handled by the "Property" entity, which must be registered before this call.
    RK_ASSERT(m_pPropertyEntity != nullptr);
    m_pPropertyEntity->SetPropertyBit(name, bit, on);
}

bool CKernel::TestPropBit(const char* name, int bit)
{
    RK_ASSERT(m_pPropertyEntity != nullptr);
    return m_pPropertyEntity->TestPropertyBit(name, bit);
}

bool CKernel::AddPropCallBack(const char* name, PropertyCallback callback, void* userData)
{
    RK_ASSERT(m_properties.Find(name));
    std::vector<PropertyListener>& listeners = m_propertyListeners[name];
    const PropertyListener listener{callback, userData};
    // The same listener is kept once per property; a second attempt returns false and does not
    // repeat the first call below.
    if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
        return false;
    listeners.push_back(listener);
    // A new listener is called at once with 0 as the old value, so it can set itself up by the
    // same path as a later change. For a property of 25 it receives 0 and 25. String properties
    // get no such call.
    switch (m_properties.Type(name)) {
    case VAR_TYPE_INT:
        callback(this, name, CVar(0), CVar(m_properties.GetInt(name)), userData);
        break;
    case VAR_TYPE_FLOAT:
        callback(this, name, CVar(0.0f), CVar(m_properties.GetFloat(name)), userData);
        break;
    default:
        break;
    }
    return true;
}

bool CKernel::RemovePropCallBack(const char* name, PropertyCallback callback, void* userData)
{
    const auto found = m_propertyListeners.find(name);
    if (found == m_propertyListeners.end())
        return false;
    std::vector<PropertyListener>& listeners = found->second;
    const auto listener = std::find(listeners.begin(), listeners.end(), PropertyListener{callback, userData});
    if (listener == listeners.end())
        return false;
    listeners.erase(listener);
    // Tells a notification in progress that its copy of the list may be out of date.
    ++m_listenerRemovals;
    // This destroys the list itself, which is why the other methods look it up by name each time.
    if (listeners.empty())
        m_propertyListeners.erase(found);
    return true;
}

void CKernel::NotifyPropertyChanged(const char* name, const CVar& oldValue, const CVar& newValue)
{
    const auto found = m_propertyListeners.find(name);
    if (found == m_propertyListeners.end())
        return;
    // A copy, because callbacks add and remove listeners. A listener removed by an earlier
    // callback of this round is not called any more (its user data may be gone); the check is
    // needed only once something was removed.
    const std::vector<PropertyListener> listeners = found->second;
    // Comparing the count skips the search while nothing has been removed. Listeners added by a
    // callback are not in the copy and first hear of the next change.
    const uint64_t removals = m_listenerRemovals;
    for (const PropertyListener& listener : listeners) {
        if (m_listenerRemovals != removals && !IsListening(name, listener))
            continue;
        listener.callback(this, name, oldValue, newValue, listener.userData);
    }
}

bool CKernel::IsListening(const char* name, const PropertyListener& listener) const
{
    const auto found = m_propertyListeners.find(name);
    return found != m_propertyListeners.end() &&
           std::find(found->second.begin(), found->second.end(), listener) != found->second.end();
}

void CKernel::MarkSettingsChanged(const char* name)
{
    // Without the "Property" entity a change is stored but not noted for saving.
    if (m_pPropertyEntity)
        m_pPropertyEntity->MarkChanged(name);
}

// This and the scene calls after it forward to the scene manager. Without one they give an empty
// list, null or false, so callers must be ready for that.
std::vector<CSceneBase*> CKernel::GetSceneList() const
{
    return m_pSceneManager ? m_pSceneManager->GetSceneList() : std::vector<CSceneBase*>();
}

CSceneBase* CKernel::FindScene(const std::string& name) const
{
    return m_pSceneManager ? m_pSceneManager->FindScene(name) : nullptr;
}

CSceneBase* CKernel::GetTopScene() const
{
    return m_pSceneManager ? m_pSceneManager->GetTopScene() : nullptr;
}

CSceneBase* CKernel::GetSceneBelow(const CSceneBase* scene) const
{
    return m_pSceneManager ? m_pSceneManager->GetSceneBelow(scene) : nullptr;
}

CSceneBase* CKernel::OpenScene(const std::string& name, const CVarSet& args)
{
    return m_pSceneManager ? m_pSceneManager->OpenScene(name, args) : nullptr;
}

CSceneBase* CKernel::CloseScene(const std::string& name)
{
    return m_pSceneManager ? m_pSceneManager->CloseScene(name) : nullptr;
}

CSceneBase* CKernel::CloseSceneInstance(const CSceneBase* scene)
{
    // Closes by the scene's name, so the pointer must be valid.
    return CloseScene(scene->GetName());
}

bool CKernel::ShowLoading(const std::string& name, const CVarSet& args, bool withForm)
{
    return m_pSceneManager && m_pSceneManager->ShowLoading(name, args, withForm);
}

bool CKernel::IsLoading() const
{
    return m_pSceneManager && m_pSceneManager->IsLoading();
}

bool CKernel::HasPendingSceneChange() const
{
    return m_pSceneManager && m_pSceneManager->HasPendingSceneChange();
}

bool CKernel::IsSceneAlive(const CSceneBase* scene) const
{
    return m_pSceneManager && m_pSceneManager->IsSceneAlive(scene);
}

void CKernel::FireEvent(const char* eventName, intptr_t argument)
{
    CSceneEventRegistry::Instance().Fire(this, eventName, argument);
}

void CKernel::SetEffectBridge(std::unique_ptr<IEffectBridge> bridge)
{
    m_effectBridge = std::move(bridge);
}

rkEffect* CKernel::AddEffect(int layer, const char* name)
{
    if (!m_effectBridge)
        return nullptr;
    // Names are relative to the effect folder: "boom" becomes "effect/boom". A null name leaves
    // just the folder.
    return m_effectBridge->AddEffect(layer, std::string("effect/") + (name ? name : ""));
}

rkEffectPtr CKernel::CreateEffect(const char* name)
{
    // The empty deleter is harmless, as a unique_ptr holding null never calls it. Callers must
    // test the result.
    if (!m_effectBridge)
        return {nullptr, nullptr};
    return m_effectBridge->CreateEffect(std::string("effect/") + (name ? name : ""));
}

void CKernel::SetKeyboard(std::unique_ptr<IKeyboard> keyboard)
{
    m_keyboard = std::move(keyboard);
}

void CKernel::OpenKeyboard(CEditBox* editBox)
{
    if (m_keyboard)
        m_keyboard->OpenKeyboard(editBox);
}

void CKernel::CloseKeyboard()
{
    if (m_keyboard)
        m_keyboard->CloseKeyboard();
}

void CKernel::SetUrlOpener(std::unique_ptr<IUrlOpener> opener)
{
    m_urlOpener = std::move(opener);
}

bool CKernel::OpenURL(const char* address)
{
    if (m_urlOpener)
        return m_urlOpener->OpenURL(address);
    LogWarning("no web address can be opened here (no browser is reachable without a window)");
    return false;
}

bool CKernel::AddTimer(const char* name, int32_t intervalMs, TimerCallback callback, void* userData,
                       int32_t repeatCount, bool enabled)
{
    // False also when there is no timer system, in which case the callback will never run.
    return m_pTimerSystem && m_pTimerSystem->AddTimer(name, intervalMs, callback, userData, repeatCount, enabled);
}

bool CKernel::RemoveTimer(const char* name)
{
    return m_pTimerSystem && m_pTimerSystem->RemoveTimer(name);
}

INetwork* CKernel::GetNetwork() const
{
    // Looked up by name on each call instead of being cached; a missing system gives null through
    // the cast.
    return dynamic_cast<INetwork*>(GetSystem("Network"));
}

bool CKernel::SendRequest(int commandId, const std::vector<uint8_t>* body, CSceneBase* receiver, bool silent)
{
    INetwork* network = GetNetwork();
    if (!network)
        return false;
    network->SendRequest(commandId, body, receiver, silent);
    // True means only that the request was handed to the queue, not that it was answered.
    return true;
}

int64_t CKernel::GetServerTime() const
{
    return static_cast<int64_t>(std::time(nullptr)) + m_serverTimeOffset;
}

void CKernel::SetServerTime(int64_t serverSeconds)
{
    // Only the difference to the local clock is kept. If the server says 1060 when the clock shows
    // 1000, the offset is 60, and GetServerTime returns 1070 ten seconds later. A change of the
    // local clock therefore shifts the result too.
    m_serverTimeOffset = serverSeconds - static_cast<int64_t>(std::time(nullptr));
    if (m_pAdSystem)
        m_pAdSystem->RefreshDaily(serverSeconds);
}

void CKernel::PlayMusic(const char* name, bool loop)
{
    if (m_pAudioSystem)
        m_pAudioSystem->PlayMusic((std::string("audio/") + (name ? name : "")).c_str(), loop);
}

unsigned int CKernel::PlaySound(const char* name)
{
    // Tested before the path is built, so a muted game does no work for its sounds.
    if (!m_pAudioSystem || m_pAudioSystem->IsMuted())
        return ISoundBridge::kNoSound;
    return m_pAudioSystem->PlaySound((std::string("audio/") + (name ? name : "")).c_str(), false);
}

void CKernel::SetMusicVolume(int volume)
{
    if (m_pAudioSystem)
        m_pAudioSystem->SetMusicVolume(volume);
}

void CKernel::SetSoundVolume(int volume)
{
    if (m_pAudioSystem)
        m_pAudioSystem->SetSoundVolume(volume);
}

void CKernel::SetMusicScale(int scale)
{
    if (m_pAudioSystem)
        m_pAudioSystem->SetMusicScale(scale);
}

const char* CKernel::GetText(const char* key) const
{
    if (m_pTextSystem)
        return m_pTextSystem->GetString(key);
    // Without a text system the key itself is shown, and a null key gives an empty string, so the
    // result is not null on this path.
    return key ? key : "";
}

bool CKernel::IsLanguage(const char* code) const
{
    return m_pTextSystem && code && std::strcmp(m_pTextSystem->GetLanguage(), code) == 0;
}

void CKernel::Update(float dt)
{
    if (m_state == Stopped)
        return;
    // Systems are updated in name order, not registration order, and with the real frame time.
    for (const auto& [name, system] : m_systemsByName)
        UpdateEntityTree(system, dt);

    // The walk goes over a snapshot: entities added during it wait for the next frame, and
    // those released during it are skipped and freed after it.
    std::vector<IEntity*>& walk = BeginWalk();
    for (const auto& [name, record] : m_entitiesByName)
        walk.push_back(record.entity.get());
    // The time scale affects entities only: at scale 2 a frame of 0.016 s counts as 0.032 s for
    // them, while timers and other systems keep real time.
    const float entityDt = dt * m_timeScale;
    for (IEntity* entity : walk) {
        if (!IsRetired(entity))
            UpdateEntityTree(entity, entityDt);
    }
    EndWalk();
    // Layout comes last, so changes made to the GUI during this update are in place before
    // drawing.
    if (m_pGuiSystem)
        m_pGuiSystem->LayoutRoots(this);
}

void CKernel::UpdateEntityTree(IEntity* entity, float dt)
{
    // The parent runs before its children, each child followed by its own subtree.
    entity->Update(this, dt);
    for (const IEntity::Child& child : entity->GetChildren())
        UpdateEntityTree(child.entity.get(), dt);
}

void CKernel::Render()
{
    if (m_pFrameDevice)
        m_pFrameDevice->BeginFrame();
    // Entities are drawn before the view is reset, so they may use a map view of their own. The
    // screens and then the GUI follow in design units, on top.
    RenderEntities();
    if (m_pFrameDevice)
        m_pFrameDevice->ResetViewTransform();
    if (m_pSceneManager)
        RenderEntityTree(m_pSceneManager);
    if (m_pGuiEntity)
        RenderEntityTree(m_pGuiEntity);
    if (m_pFrameDevice) {
        // The store veil: the game waits for the store and takes no touches.
        if (m_state != Running)
            m_pFrameDevice->FillScreen(0.5f);
        m_pFrameDevice->EndFrame();
    }
}

void CKernel::RenderEntities()
{
    std::vector<IEntity*>& walk = BeginWalk();
    // Drawing follows the order in which entities were added, so later ones lie on top, whereas
    // updates go by name.
    for (const NamedEntity& named : m_entitiesInOrder)
        walk.push_back(named.entity);
    for (IEntity* entity : walk) {
        if (!IsRetired(entity))
            RenderEntityTree(entity);
    }
    EndWalk();
    // Drawn after the entities and before the view reset, so its output lies over the map but
    // under the screens.
    if (m_pMotionSystem)
        RenderEntityTree(m_pMotionSystem);
}

void CKernel::RenderEntityTree(IEntity* entity)
{
    entity->Render(this);
    for (const IEntity::Child& child : entity->GetChildren())
        RenderEntityTree(child.entity.get());
}

bool CKernel::TouchesAccepted() const
{
    // New touches are dropped while a scene is loading or about to change, so that none reaches a
    // screen on its way out.
    return m_state == Running && !IsLoading() && !HasPendingSceneChange();
}

void CKernel::OnTouchBegan(int touchId, float x, float y)
{
    if (!TouchesAccepted())
        return;
    // The order is hook, GUI, game system, and the first to take the touch ends the search. The
    // moved and ended handlers keep the same order.
    if (m_pTouchHook && m_pTouchHook->OnTouchBegan(this, touchId, x, y))
        return;
    if (m_pGuiSystem && m_pGuiSystem->DispatchTouch(0, touchId, x, y))
        return;
    if (m_pGameSystem)
        m_pGameSystem->OnTouchBegan(this, touchId, x, y);
}

void CKernel::OnTouchMoved(int touchId, float x, float y)
{
    if (!TouchesAccepted())
        return;
    if (m_pTouchHook && m_pTouchHook->OnTouchMoved(this, touchId, x, y))
        return;
    if (m_pGuiSystem && m_pGuiSystem->DispatchTouch(1, touchId, x, y))
        return;
    if (m_pGameSystem)
        m_pGameSystem->OnTouchMoved(this, touchId, x, y);
}

void CKernel::OnTouchEnded(int touchId, float x, float y)
{
    // Does not use TouchesAccepted, which would refuse the touch during loading and keep the
    // loading screen from hearing it.
    if (m_state != Running)
        return;
    // The loading screen alone hears the end of a touch: a tap dismisses its form.
    if (CSceneLoadingBase* loading = m_pSceneManager ? m_pSceneManager->GetLoadingScene() : nullptr) {
        loading->OnTouchEnded(this, touchId, x, y);
        return;
    }
    if (HasPendingSceneChange())
        return;
    if (m_pTouchHook && m_pTouchHook->OnTouchEnded(this, touchId, x, y))
        return;
    if (m_pGuiSystem && m_pGuiSystem->DispatchTouch(2, touchId, x, y))
        return;
    if (m_pGameSystem)
        m_pGameSystem->OnTouchEnded(this, touchId, x, y);
}

void CKernel::Pause()
{
    if (m_state == Stopped)
        return;
    // The keyboard is closed before the screens are told and the game is saved; the timers are
    // paused last.
    CloseKeyboard();
    if (m_pGameSystem)
        m_pGameSystem->OnPause(this);
    if (m_pTimerSystem)
        m_pTimerSystem->Pause(this);
}

void CKernel::Resume()
{
    if (m_state == Stopped)
        return;
    // The screens resume before the timers do, so no timer restarts ahead of them.
    if (m_pGameSystem)
        m_pGameSystem->OnResume(this);
    if (m_pTimerSystem)
        m_pTimerSystem->Resume(this);
}

CGUIActionManager* CKernel::GetActionManager() const
{
    return m_pGuiSystem ? m_pGuiSystem->GetActionManager() : nullptr;
}

void CKernel::PostGuiEvent(int value)
{
    if (m_pGuiSystem)
        m_pGuiSystem->PostNotification(value);
}

void CKernel::ShowFightNumber(const char* text, uint32_t colour, float x, float y, float delay)
{
    // The motion system is cached as a plain entity, so its support for numbers is tested here. If
    // it has none, or is absent, the number is dropped.
    if (auto* numbers = dynamic_cast<IFightNumbers*>(m_pMotionSystem))
        numbers->AddFightNumber(text, colour, x, y, delay);
}

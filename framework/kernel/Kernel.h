#pragma once

#include "framework/kernel/IEffectBridge.h"
#include "framework/kernel/IEntity.h"
#include "framework/kernel/KernelRegistration.h"
#include "framework/kernel/TimerSystem.h"
#include "utility/CheckedFormat.h"
#include "utility/Property.h"
#include "utility/Var.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CAdSystem;
class CAudioSystem;
class CEditBox;
class CEntityProperty;
class CGameSystem;
class CGUIActionManager;
class CSceneBase;
class CSceneManager;
class CTextSystem;
class IFrameDevice;
class IGuiSystem;
class IKeyboard;
class INetwork;
class ITouch;
class IUrlOpener;

// Called synchronously after the new value is stored; old and new value have the property's type.
using PropertyCallback = void (*)(CKernel* kernel, const char* name, const CVar& oldValue, const CVar& newValue,
                                  void* userData);

struct KernelSize {
    int32_t width = 0;
    int32_t height = 0;
};

// In design points, in the order of a GUI element margin.
struct SafeAreaInsets {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// The one object through which every part of the game reaches every other: it owns the systems
// for the whole run, keeps the entities by name with a reference count, holds the properties
// with their change callbacks, runs the frame, routes touches and passes pause, resume and
// shutdown on. Everything here runs on the main thread.
class CKernel {
public:
    enum State { Stopped = 0, Running = 1, StoreTransaction = 2 };

    // Registers the listed systems and entities in order; entities are initialised at once,
    // systems by Init.
    explicit CKernel(const CKernelRegistration& registration);
    // Shuts down when that has not happened yet.
    ~CKernel();
    CKernel(const CKernel&) = delete;
    CKernel& operator=(const CKernel&) = delete;

    // The game's kernel, built by the shell from its registration list. Instance never builds
    // one: nothing on the way through the constructor may reach for the kernel being built (the
    // objects it registers get it as an argument).
    static CKernel& CreateInstance(const CKernelRegistration& registration);
    static CKernel& Instance();
    static bool HasInstance();
    // Shuts the game's kernel down and destroys it; CreateInstance may build a new one.
    static void DestroyInstance();

    // The screen's width and height in pixels (a window may stand upright); layout class 0 phone,
    // 1 phone with a notch, 2 tablet, 3 tablet with a home indicator; a null or empty layout file
    // keeps "layout.xml".
    // Initialises the systems in registration order and starts running.
    void Init(int screenWidth, int screenHeight, int orientation, int layoutClass, const char* layoutFile,
              float contentScale);
    // A new screen size in pixels (a resized window), with the layout class and content scale
    // kept: the metrics are worked out again and the graphics device, the GUI and the open screens
    // follow.
    void Resize(int screenWidth, int screenHeight);
    int GetState() const { return m_state; }
    // The shell sets StoreTransaction while a store purchase or restore is in progress.
    void SetState(int state) { m_state = state; }
    // Releases the entities in reverse creation order, then exits and deletes the systems in
    // reverse registration order.
    void Shutdown();
    // Replaces every open screen by the named one through the loading screen, without its form.
    void Restart(const std::string& sceneName);
    // The game asks to end (the main menu's exit); the shell saves and ends the program.
    void RequestExit() { m_exitRequested = true; }
    bool IsExitRequested() const { return m_exitRequested; }
    // 0 logo, 1 menus, 2 battle.
    void SetSceneMode(int mode) { m_sceneMode = mode; }

    IEntity* GetSystem(const std::string& name) const;
    IEntity* GetEntity(const std::string& name) const;
    // A new name: initialises the entity and keeps it with count 1. A taken name: the entity
    // passed in is deleted and the registered one, its count raised, is returned. Callers use
    // the returned pointer.
    IEntity* AddEntity(const std::string& name, std::unique_ptr<IEntity> entity);
    // 0 for a name that is not registered, else 1. The release that brings the count to 0
    // exits and deletes the entity; during the entity update or draw that happens right after
    // the walk, so nothing is freed under it.
    int ReleaseEntity(const std::string& name);
    void ReleaseAllEntities();
    std::vector<std::string> GetSystemNames() const; // registration order
    std::vector<std::string> GetEntityNames() const; // creation order

    CSceneManager* GetSceneManager() const { return m_pSceneManager; }
    CGameSystem* GetGameSystem() const { return m_pGameSystem; }
    CTimerSystem* GetTimerSystem() const { return m_pTimerSystem; }
    CAudioSystem* GetAudioSystem() const { return m_pAudioSystem; }
    CTextSystem* GetTextSystem() const { return m_pTextSystem; }
    CEntityProperty* GetPropertyEntity() const { return m_pPropertyEntity; }
    // Null in a kernel that draws nothing.
    IGuiSystem* GetGuiSystem() const { return m_pGuiSystem; }
    // A notification of code 9 with the value and no sender through the GUI, which the top screen
    // answers by the value's decimal text; nothing without a GUI system.
    void PostGuiEvent(int value);
    // The screens' UI animations; null without a GUI system.
    CGUIActionManager* GetActionManager() const;
    // A damage or gain number rising over the map at (x, y) after delay seconds; nothing without a
    // motion system (the headless game).
    void ShowFightNumber(const char* text, uint32_t colour, float x, float y, float delay);

    KernelSize GetDesignSize() const { return m_designSize; }
    KernelSize GetScreenSize() const { return m_screenSize; }
    KernelSize GetResourceSize() const { return m_resourceSize; }
    const SafeAreaInsets& GetSafeAreaInsets() const { return m_safeAreaInsets; }
    int GetOrientation() const { return m_orientation; }
    float GetContentScale() const { return m_contentScale; }
    int GetLayoutClass() const { return m_layoutClass; }
    const std::string& GetLayoutFile() const { return m_layoutFile; }
    bool IsRetina() const { return m_contentScale > 1.0f; }
    // The tablet classes, which select tablet-sized resources.
    bool IsPadLayout() const { return m_pixelRatio > 0.5f; }
    // Design points per layout unit: 1 on tablets, 0.5 on phones.
    float GetPixelRatio() const { return m_pixelRatio; }
    // Set by the shell on devices with less than 600 MiB of memory: smaller images are chosen.
    bool IsLowMemory() const { return m_lowMemory; }
    void SetLowMemory(bool lowMemory) { m_lowMemory = lowMemory; }
    // Factor on the entities' frame time (fast computer turns).
    float GetTimeScale() const { return m_timeScale; }
    void SetTimeScale(float timeScale) { m_timeScale = timeScale; }

    // The properties. Every operation on a name that is not defined is a programming error.
    CProperty& GetProperties() { return m_properties; }
    // Stores a changed int and then calls the name's change callbacks in the order they were
    // added; an unchanged value calls nothing.
    void SetInt(const char* name, int value);
    // 0 for a property that is not an int.
    int QueryInt(const char* name);
    int AddInt(const char* name, int delta);
    // A null text changes nothing; strings call no callbacks.
    void SetString(const char* name, const char* text);
    // "" for a property that is not a string.
    const char* QueryString(const char* name);
    // Bit (bit mod 32) of an int property, kept by the "Property" entity; no callbacks.
    void SetPropBit(const char* name, int bit, bool on);
    bool TestPropBit(const char* name, int bit);
    // Refuses a (callback, user data) pair already registered for the name. An int or float
    // property calls the new callback at once with zero as the old value.
    [[nodiscard]] bool AddPropCallBack(const char* name, PropertyCallback callback, void* userData);
    bool RemovePropCallBack(const char* name, PropertyCallback callback, void* userData);

    // Screens, through the scene manager (nothing happens without one).
    std::vector<CSceneBase*> GetSceneList() const;
    CSceneBase* FindScene(const std::string& name) const;
    CSceneBase* GetTopScene() const;
    CSceneBase* GetSceneBelow(const CSceneBase* scene) const;
    CSceneBase* OpenScene(const std::string& name, const CVarSet& args);
    // An empty name closes the top screen.
    CSceneBase* CloseScene(const std::string& name);
    CSceneBase* CloseSceneInstance(const CSceneBase* scene);
    bool ShowLoading(const std::string& name, const CVarSet& args, bool withForm);
    bool IsLoading() const;
    bool HasPendingSceneChange() const;
    bool IsSceneAlive(const CSceneBase* scene) const;

    // A named screen event with its one machine-word argument.
    void FireEvent(const char* eventName, intptr_t argument);

    // Particle effects, through the bridge the shell installs (null without one or when the
    // file cannot be loaded). Names are given without their folder: "effect/" is put in front.
    void SetEffectBridge(std::unique_ptr<IEffectBridge> bridge);
    // Null until the shell installs one.
    IEffectBridge* GetEffectBridge() const { return m_effectBridge.get(); }
    // On an effect layer (0 to 2); the effect manager deletes it once it has died.
    rkEffect* AddEffect(int layer, const char* name);
    // Owned, updated and drawn by the caller.
    rkEffectPtr CreateEffect(const char* name);

    // Deletes a previously installed keyboard.
    void SetKeyboard(std::unique_ptr<IKeyboard> keyboard);
    // Null until a keyboard is installed.
    IKeyboard* GetKeyboard() const { return m_keyboard.get(); }
    void OpenKeyboard(CEditBox* editBox);
    void CloseKeyboard();

    // Deletes a previously installed opener.
    void SetUrlOpener(std::unique_ptr<IUrlOpener> opener);
    // Asks the installed opener to show the web address (the main menu's homepage button); false
    // when it refuses or fails, and, logged, when none is installed (the headless game).
    bool OpenURL(const char* address);
    // Installed and removed by its owner around a tutorial; deleted at shutdown if still set.
    void SetTouchHook(ITouch* hook) { m_pTouchHook = hook; }
    ITouch* GetTouchHook() const { return m_pTouchHook; }

    // Through the timer system; false without one.
    [[nodiscard]] bool AddTimer(const char* name, int32_t intervalMs, TimerCallback callback, void* userData,
                                int32_t repeatCount, bool enabled);
    bool RemoveTimer(const char* name);

    // Sound, through the audio system (nothing happens without one). Names are given without
    // their folder: "audio/" is put in front.
    void PlayMusic(const char* name, bool loop);
    unsigned int PlaySound(const char* name);
    // 0..100; the scale is a percentage of the music volume.
    void SetMusicVolume(int volume);
    void SetSoundVolume(int volume);
    void SetMusicScale(int scale);

    // Localised text, through the text system: the key itself when it has no text (or there is
    // no text system), the empty text for an empty key.
    const char* GetText(const char* key) const;
    // The key's text used as a printf format with the arguments, cut to 1023 characters; a text
    // that does not fit the arguments comes back unformatted (see CheckedFormat.h). Valid until
    // the next call.
    template <typename... Args> const char* FormatText(const char* key, const Args&... args)
    {
        m_formatTextBuffer.fill('\0');
        FormatChecked(m_formatTextBuffer.data(), m_formatTextBuffer.size(), GetText(key), args...);
        return m_formatTextBuffer.data();
    }
    bool IsLanguage(const char* code) const;

    // The game server's request queue, the system "Network"; null in a kernel without one.
    INetwork* GetNetwork() const;
    // Queues a server command with its serialized body (null: none) for the receiver (null:
    // "SceneData"); see INetwork. False, sending nothing, without a network system.
    [[nodiscard]] bool SendRequest(int commandId, const std::vector<uint8_t>* body, CSceneBase* receiver,
                                   bool silent);

    // Seconds since the epoch as the server counts them.
    int64_t GetServerTime() const;
    void SetServerTime(int64_t serverSeconds);

    // One frame: every system, then every entity (with dt times the time scale), each in
    // ascending byte order of their names, then the GUI's layout pass. dt is capped by the caller.
    void Update(float dt);
    // Between the graphics device's frame begin and end: entities in creation order, the motion
    // effects, the open screens, the GUI, and the half-transparent veil while not running.
    void Render();
    void RenderEntities();
    // One entity, then its children's trees in child order.
    void RenderEntityTree(IEntity* entity);

    // Touches in design points; cancelled touches come in as ended.
    void OnTouchBegan(int touchId, float x, float y);
    void OnTouchMoved(int touchId, float x, float y);
    void OnTouchEnded(int touchId, float x, float y);

    // The application goes to the background and comes back.
    void Pause();
    void Resume();

private:
    struct PropertyListener {
        PropertyCallback callback = nullptr;
        void* userData = nullptr;
        bool operator==(const PropertyListener&) const = default;
    };
    struct EntityRecord {
        std::unique_ptr<IEntity> entity;
        int32_t refCount = 0;
    };
    struct NamedEntity {
        std::string name;
        IEntity* entity = nullptr;
    };

    void Register(const CKernelRegistration::Entry& entry);
    void AddSystem(const std::string& name, std::unique_ptr<IEntity> system);
    void SetStartProperties(const std::vector<CKernelRegistration::PropertyValue>& values);
    void SetScreenMetrics(int screenWidth, int screenHeight);
    void ForgetCachedSystem(const IEntity* system);
    void UpdateEntityTree(IEntity* entity, float dt);
    // Takes the entity out of both containers; exits and deletes it now, or after the walk
    // under way.
    void RetireEntity(std::map<std::string, EntityRecord, std::less<>>::iterator record);
    void DestroyEntity(std::unique_ptr<IEntity> entity);
    bool IsRetired(const IEntity* entity) const;
    // The snapshot to fill for a walk at the next depth.
    std::vector<IEntity*>& BeginWalk();
    void EndWalk();
    void NotifyPropertyChanged(const char* name, const CVar& oldValue, const CVar& newValue);
    bool IsListening(const char* name, const PropertyListener& listener) const;
    void MarkSettingsChanged(const char* name);
    bool TouchesAccepted() const;

    CProperty m_properties;
    KernelSize m_designSize;
    KernelSize m_screenSize;
    KernelSize m_resourceSize;
    SafeAreaInsets m_safeAreaInsets;
    int m_state = Stopped;
    int m_orientation = 0;
    float m_contentScale = 0.0f;
    float m_pixelRatio = 0.0f;
    bool m_exitRequested = false;
    int m_layoutClass = 0;
    std::string m_layoutFile = "layout.xml";
    ITouch* m_pTouchHook = nullptr;
    std::unique_ptr<IKeyboard> m_keyboard;
    std::unique_ptr<IUrlOpener> m_urlOpener;
    std::unique_ptr<IEffectBridge> m_effectBridge;

    std::vector<std::pair<std::string, std::unique_ptr<IEntity>>> m_systems; // registration order
    std::map<std::string, IEntity*, std::less<>> m_systemsByName;            // update order
    std::vector<NamedEntity> m_entitiesInOrder;                              // draw order
    std::map<std::string, EntityRecord, std::less<>> m_entitiesByName;       // update order
    std::map<std::string, std::vector<PropertyListener>, std::less<>> m_propertyListeners;
    uint64_t m_listenerRemovals = 0;

    CSceneManager* m_pSceneManager = nullptr;
    CGameSystem* m_pGameSystem = nullptr;
    CTimerSystem* m_pTimerSystem = nullptr;
    IEntity* m_pMotionSystem = nullptr;
    IEntity* m_pGuiEntity = nullptr;
    IGuiSystem* m_pGuiSystem = nullptr;
    IFrameDevice* m_pFrameDevice = nullptr;
    CAudioSystem* m_pAudioSystem = nullptr;
    CTextSystem* m_pTextSystem = nullptr;
    CAdSystem* m_pAdSystem = nullptr;
    CEntityProperty* m_pPropertyEntity = nullptr;

    float m_timeScale = 1.0f;
    bool m_lowMemory = false;
    int m_sceneMode = -1;
    int64_t m_serverTimeOffset = 0;
    std::array<char, 1024> m_formatTextBuffer{};

    // Entity walks under way, and the entities released during them, exited and deleted when
    // the outermost walk ends.
    int m_walkDepth = 0;
    // A deque: a nested walk adding its snapshot leaves the outer ones where they are.
    std::deque<std::vector<IEntity*>> m_walks;
    std::vector<std::unique_ptr<IEntity>> m_retired;
    bool m_shutDown = false;
};

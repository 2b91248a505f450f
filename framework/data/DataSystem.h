#pragma once

#include "framework/data/BattleDigests.h"
#include "framework/data/BattleSave.h"
#include "framework/data/CloudSaveSummary.h"
#include "framework/data/DataSystemHooks.h"
#include "framework/data/SettingsReport.h"
#include "framework/data/SettingsTables.h"
#include "framework/kernel/IEntity.h"

#include <string>
#include <vector>

class CEntityProperty;
class CVar;

// The kernel system "DataSystem": loads every game-settings table once when the kernel
// initialises its systems, keeps the records for the whole run and answers lookups; it also names
// the battle files and saves, checks battle files against "ch_battle.bin", reads and writes the
// cloud-save summary, saves the headquarters and the settings on request and forwards setting
// changes to the "Property" entity.
//
// Records are read-only after loading: getters return pointers into the tables (null for a
// missing entry), which callers keep for the run and never free.
class CDataSystem : public IEntity, public CSettingsTables {
public:
    explicit CDataSystem(DataSystemHooks hooks = {});
    ~CDataSystem() override;

    // The data system of a kernel, or null when it has none.
    static CDataSystem* FromKernel(const CKernel& kernel);

    // Keeps the "Property" entity and loads the tables.
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override { return Release(kernel); }
    // Deletes every record and empties every table; the tables are not loaded again.
    bool Release(CKernel* kernel);

    // Loads every table in its fixed order, then "ch_battle.bin", the first time it is called on
    // this object; later calls do nothing. A table that is missing, refused or broken is reported
    // by name and left empty (a broken row is reported and left out); the others load normally.
    void LoadAll();
    bool IsLoaded() const { return m_loaded; }

    // Saves the headquarters and, when a screen is open, the settings. Failures are the saving
    // entities' to report. The running battle is the game's to save.
    void SaveAll();
    // Writes "settings.cfg" when a saved property changed.
    void SaveSettings();
    // Forwarded to the "Property" entity; nothing happens without one.
    void SetProperty(const char* name, const CVar& value);
    void SetPropertyBit(const char* name, int bit, bool on);
    bool TestPropertyBit(const char* name, int bit);

    // Battle files and saves by battle mode (1 campaign, 2 conquest, 3 expedition).
    // The battle file in a buffer that the next call overwrites.
    const char* GetBattleFileName(int mode, int id);
    // True when "ch_battle.bin" lists the file and the bundle's file has the listed digest.
    [[nodiscard]] bool CheckBattleFileDigest(const char* battleFileName) const;
    [[nodiscard]] bool CheckBattleFile(int mode, int id);
    // Empty for a mode that keeps no save.
    static std::string GetSaveFileName(int mode, int id);
    // True when the save's header is complete and of the current version.
    [[nodiscard]] static bool ReadSaveHeader(const char* saveName, BattleSaveHeader* header);
    // Whether a save of (mode, id) exists that the next battle may continue: of that mode and the
    // current version, written under the stage's current save code, of a battle not yet over. A
    // finished battle's save is no save, without a word; a damaged one is logged.
    bool HasSave(int mode, int id);
    // Has the next battle load the save of (mode, id); nothing for a mode without saves.
    void SetLoadGame(int mode, int id);

    [[nodiscard]] static bool ParseCloudSummary(const char* text, CloudSaveSummary* summary)
    {
        return ::ParseCloudSummary(text, summary);
    }
    static void WriteCloudSummary(const CloudSaveSummary& summary, std::string* text)
    {
        ::WriteCloudSummary(summary, text);
    }

    const CBattleDigests& GetBattleDigests() const { return m_battleDigests; }
    const CSettingsReport& GetLoadReport() const { return m_report; }

private:
    // The last step of loading: "ch_battle.bin", which is not enciphered.
    void LoadBattleDigests();

    DataSystemHooks m_hooks;
    CEntityProperty* m_pPropertyEntity = nullptr;
    CBattleDigests m_battleDigests;
    // What loading found wrong with the tables; every problem is also logged as it is found.
    CSettingsReport m_report;
    std::string m_battleFileName;
    // Per object, so that a new kernel (a restart, a test) loads its tables again.
    bool m_loaded = false;
};

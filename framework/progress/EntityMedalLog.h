#pragma once

#include "framework/progress/IStore.h"

#include <string>
#include <vector>

class IProgressContext;

// The store "MedalLog": every medal gain that comes from money (a store purchase, medals the server
// says were recharged) or from a grant the game keeps on record. It pays the medals into the corps
// at the purchase weight and answers how many medals the player has recharged in all.
class CEntityMedalLog : public CStoreEntity {
public:
    // The reasons of the record's MedalReason.
    static constexpr int REASON_GRANT = 0;
    static constexpr int REASON_PURCHASE = 1;
    static constexpr int REASON_RETRIEVE = 6;

    struct Entry {
        int reason = 0;
        // The medals for a grant or a retrieve; the product id for a purchase.
        int data = 0;
    };

    explicit CEntityMedalLog(IProgressContext& context) : m_context(context) {}

    // Rows of a reason this build does not know are kept as they were read and written back by
    // Save, uncounted (a newer build's save must not lose them); rows with a negative figure are
    // dropped (logged).
    void Load(const Game::ProtoBuf::ProgressArgs& record) override;
    void Save(Game::ProtoBuf::ProgressArgs& record) const override;

    void Clear()
    {
        m_entries.clear();
        m_unknownRows.clear();
    }
    // Logs the entry and pays its medals into the corps at weight 2; nothing when it is worth no
    // medals (an unknown reason, a product without medals).
    void AddLog(int reason, int data);
    // The medals of one entry; with onlyMedalProducts a purchase of a pack (a general or items
    // with the medals) counts 0.
    int GetLogMedals(int reason, int data, bool onlyMedalProducts) const;
    // The medals of every purchase and retrieve.
    int GetRechargeMedals(bool onlyMedalProducts) const;
    const std::vector<Entry>& GetEntries() const { return m_entries; }

private:
    static bool IsKnownReason(int reason);

    IProgressContext& m_context;
    std::vector<Entry> m_entries;
    // The serialised rows of unknown reasons, in the order they were read.
    std::vector<std::string> m_unknownRows;
};

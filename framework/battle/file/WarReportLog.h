#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The summary of a finished battle's war report (40 bytes, little-endian): the file slot, the
// battle, the player's country setting, the number of actions, the local date it was written and
// the battle's score.
struct WarReportSummary {
    static constexpr size_t SIZE = 40;

    int32_t slot = 0; // 1..10, the number in "report_%d.sav"
    int32_t battleIdent = 0;
    int32_t country = 0;
    int32_t actionCount = 0;
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t score = 0;

    static WarReportSummary Read(const uint8_t* in);
    void Write(uint8_t* out) const;
    bool operator==(const WarReportSummary&) const = default;
};

// One recorded event of a battle (8 bytes, little-endian).
struct WarReportAction {
    static constexpr size_t SIZE = 8;
    enum Kind : int16_t { CITY_TAKEN = 1, COUNTRY_DEFEATED = 2, ENTERED_WAR = 3, CONQUEST_EVENT = 4 };

    int16_t round = 0;
    int16_t kind = 0;
    // The conqueror (city taken, country defeated), the country entering the war, or the
    // country of the event; all by country setting id.
    int16_t country = 0;
    // The taken city's name number, the defeated country's setting id, 0, or the event id.
    int16_t value = 0;

    static WarReportAction Read(const uint8_t* in);
    void Write(uint8_t* out) const;
    bool operator==(const WarReportAction&) const = default;
};

// A war report: its summary and its actions in the order they happened. A finished battle's log
// lies in "report_<slot>.sav" (the summary, then the actions); the running battle's log travels
// in the battle save as its actions alone.
class CWarReportLog {
public:
    // The file of a slot.
    static std::string FileName(int slot);

    // Empties the actions and sets slot, battle and country; the other summary fields become 0.
    void Reset(int slot, int battleIdent, int country);
    // Stamps the summary (the three given, the action count, the local date and the score) and
    // writes the log's file through a synced temporary file. Nothing is written for a log without
    // actions (true); false, logged, when the write fails, the old file then standing.
    [[nodiscard]] bool Save(int slot, int battleIdent, int country, int score);
    // Reads the file of the summary's slot: the summary over its own, then the actions when the
    // file holds exactly as many as its summary counts. False, with no actions and the reason
    // logged, for a missing, short or damaged file.
    [[nodiscard]] bool Load();

    const WarReportSummary& GetSummary() const { return m_summary; }
    void SetSummary(const WarReportSummary& summary) { m_summary = summary; }
    // The actions held: 0 for a summary from "report_sum.sav" until its file is loaded.
    int GetActionCount() const { return int(m_actions.size()); }
    // Null outside 0..count - 1 of the actions held.
    const WarReportAction* GetAction(int index) const;
    const std::vector<WarReportAction>& GetActions() const { return m_actions; }

    // The actions alone, 8 bytes each (empty when there are none).
    std::vector<uint8_t> Serialize() const;
    // Replaces the actions by the whole 8-byte actions in the bytes.
    void LoadActions(const uint8_t* data, size_t size);
    void Clear();
    void AddAction(const WarReportAction& action);

private:
    WarReportSummary m_summary;
    std::vector<WarReportAction> m_actions;
};

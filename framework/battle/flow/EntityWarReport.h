#pragma once

#include "framework/battle/file/WarReportLog.h"
#include "framework/kernel/IEntity.h"

#include <memory>
#include <optional>
#include <vector>

// The war report: the running battle's log and the summaries of the last finished battles (at
// most ten, oldest first), whose logs lie in "report_1.sav" to "report_10.sav" and whose list
// lies in "report_sum.sav". The kernel keeps one for the whole run (entity "WarReport"), and the
// game loads its summaries at start-up.
class CEntityWarReport : public IEntity {
public:
    static constexpr int MAX_SUMMARIES = 10;
    static constexpr const char* SUMMARY_FILE = "report_sum.sav";

    CEntityWarReport();
    ~CEntityWarReport() override;

    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }

    // Replaces the summaries by those of "report_sum.sav"; a missing or damaged list leaves none
    // (a damaged one is reported). Each summary's actions come with its own file (Load).
    void LoadSummaries();
    // Writes "report_sum.sav" through a synced temporary file; false (logged) when it fails.
    [[nodiscard]] bool SaveSummaries() const;
    int GetReportCount() const { return int(m_summaries.size()); }
    // Null out of range.
    CWarReportLog* GetReport(int index) const;

    // The running battle's log.
    const CWarReportLog& GetLog() const { return *m_log; }
    void ResetLog();
    std::vector<uint8_t> SerializeLog() const { return m_log->Serialize(); }
    void LoadLog(const uint8_t* data, size_t size) { m_log->LoadActions(data, size); }
    // Records an event of the given round (only its low 16 bits are kept).
    void AddAction(int round, int kind, int country, int value);

    // Files the running log of a settled battle: it gets the smallest free slot, the oldest
    // summaries making room while ten are listed or no slot is free, and is written with its
    // summary; a new running log begins. Nothing happens for a log without actions or without a
    // player country (nullopt). False, logged, when a file cannot be written: the files on disk
    // then stand as they were; memory keeps the summaries as they were when the report itself
    // could not be written.
    [[nodiscard]] bool FinishReport(int score, int battleIdent, std::optional<int> playerCountrySetting);

private:
    std::vector<std::unique_ptr<CWarReportLog>> m_summaries;
    std::unique_ptr<CWarReportLog> m_log;
};

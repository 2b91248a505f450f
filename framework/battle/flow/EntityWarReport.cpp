#include "framework/battle/flow/EntityWarReport.h"

#include "framework/battle/file/BinaryFile.h"
#include "framework/battle/file/RecordBytes.h"
#include "utility/Log.h"
#include "utility/rkFile.h"
#include "utility/rkFileUtils.h"

#include <algorithm>

namespace {

constexpr size_t kCountSize = 4;
// Lists are written ten at most; an edited list may be longer, but not beyond this.
constexpr size_t kLargestSummaryFile = kCountSize + 4096 * WarReportSummary::SIZE;

// The smallest slot of 1..MAX_SUMMARIES that none of the logs uses; 0 when all are taken.
int FreeSlot(const std::vector<std::unique_ptr<CWarReportLog>>& logs, size_t skip)
{
    for (int slot = 1; slot <= CEntityWarReport::MAX_SUMMARIES; ++slot) {
        const bool used = std::any_of(logs.begin() + std::ptrdiff_t(skip), logs.end(),
                                      [slot](const auto& log) { return log->GetSummary().slot == slot; });
        if (!used)
            return slot;
    }
    return 0;
}

} // namespace

CEntityWarReport::CEntityWarReport() : m_log(std::make_unique<CWarReportLog>())
{
}

CEntityWarReport::~CEntityWarReport() = default;

void CEntityWarReport::LoadSummaries()
{
    m_summaries.clear();
    const std::string path = rkFileUtils::GetInstance()->GetWritablePath(SUMMARY_FILE);
    if (path.empty() || !rkFileUtils::GetInstance()->IsFileExist(path))
        return;
    const std::optional<std::vector<uint8_t>> bytes = ReadBinaryFile(path, kLargestSummaryFile);
    if (!bytes)
        return;
    const int32_t count = bytes->size() < kCountSize ? -1 : RecordBytes::GetI32(bytes->data(), 0);
    if (count < 0 || kCountSize + size_t(count) * WarReportSummary::SIZE > bytes->size()) {
        LogError("%s: damaged (%zu bytes), no war report is listed", SUMMARY_FILE, bytes->size());
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        WarReportSummary summary =
            WarReportSummary::Read(bytes->data() + kCountSize + size_t(i) * WarReportSummary::SIZE);
        summary.actionCount = 0;
        auto log = std::make_unique<CWarReportLog>();
        log->SetSummary(summary);
        m_summaries.push_back(std::move(log));
    }
}

bool CEntityWarReport::SaveSummaries() const
{
    std::vector<uint8_t> bytes(kCountSize + m_summaries.size() * WarReportSummary::SIZE);
    RecordBytes::PutI32(bytes.data(), 0, int32_t(m_summaries.size()));
    for (size_t i = 0; i < m_summaries.size(); ++i)
        m_summaries[i]->GetSummary().Write(bytes.data() + kCountSize + i * WarReportSummary::SIZE);
    const std::string path = rkFileUtils::GetInstance()->GetWritablePath(SUMMARY_FILE);
    return !path.empty() && WriteFileAtomically(path, bytes.data(), bytes.size());
}

CWarReportLog* CEntityWarReport::GetReport(int index) const
{
    if (index < 0 || index >= int(m_summaries.size()))
        return nullptr;
    return m_summaries[size_t(index)].get();
}

void CEntityWarReport::ResetLog()
{
    m_log->Clear();
}

void CEntityWarReport::AddAction(int round, int kind, int country, int value)
{
    m_log->AddAction({int16_t(round), int16_t(kind), int16_t(country), int16_t(value)});
}

bool CEntityWarReport::FinishReport(int score, int battleIdent, std::optional<int> playerCountrySetting)
{
    if (m_log->GetActionCount() == 0 || !playerCountrySetting)
        return true;
    // The oldest summaries give way while ten are listed or, in a longer list from an edited
    // file, until a slot is free. Their report files stay on disk until the slot is reused.
    size_t dropped = 0;
    while (m_summaries.size() - dropped >= size_t(MAX_SUMMARIES) || FreeSlot(m_summaries, dropped) == 0)
        ++dropped;
    const int slot = FreeSlot(m_summaries, dropped);
    if (!m_log->Save(slot, battleIdent, *playerCountrySetting, score))
        return false;

    std::vector<std::unique_ptr<CWarReportLog>> previous = std::move(m_summaries);
    m_summaries.assign(std::make_move_iterator(previous.begin() + std::ptrdiff_t(dropped)),
                       std::make_move_iterator(previous.end()));
    m_summaries.push_back(std::move(m_log));
    m_log = std::make_unique<CWarReportLog>();
    // On failure the list on disk stands as it was and memory is ahead of it until the next save.
    return SaveSummaries();
}

/*
 * Keeps a battle's recorded events in memory and moves them to and from bytes. A report file is
 * the 40-byte summary followed by 8-byte actions, while Serialize and LoadActions handle the
 * actions alone. Load takes its slot from the summary already held, so Reset or SetSummary has to
 * come first.
 */
#include "framework/battle/file/WarReportLog.h"

#include "framework/battle/file/BinaryFile.h"
#include "framework/battle/file/RecordBytes.h"
#include "utility/LocalDateTime.h"
#include "utility/Log.h"
#include "utility/rkFile.h"
#include "utility/rkFileUtils.h"

using namespace RecordBytes;

namespace {

// A report holds at most 65,535 actions of 8 bytes (its rounds are 16-bit, its count could be
// larger, but no battle records that many events); anything beyond is no report of ours.
constexpr size_t kLargestReport = WarReportSummary::SIZE + (size_t(1) << 20);

} // namespace

WarReportSummary WarReportSummary::Read(const uint8_t* in)
{
    WarReportSummary s;
    s.slot = GetI32(in, 0);
    s.battleIdent = GetI32(in, 4);
    s.country = GetI32(in, 8);
    s.actionCount = GetI32(in, 12);
    s.year = GetI32(in, 16);
    s.month = GetI32(in, 20);
    s.day = GetI32(in, 24);
    s.hour = GetI32(in, 28);
    s.minute = GetI32(in, 32);
    s.score = GetI32(in, 36);
    return s;
}

void WarReportSummary::Write(uint8_t* out) const
{
    // The order is the file layout: field i lands at byte 4 * i, matching the offsets in Read.
    const int32_t fields[] = {slot, battleIdent, country, actionCount, year, month, day, hour, minute, score};
    for (int i = 0; i < 10; ++i)
        PutI32(out, 4 * i, fields[i]);
}

WarReportAction WarReportAction::Read(const uint8_t* in)
{
    return {GetI16(in, 0), GetI16(in, 2), GetI16(in, 4), GetI16(in, 6)};
}

void WarReportAction::Write(uint8_t* out) const
{
    // The casts keep the bit pattern, so -1 is stored as FF FF and GetI16 reads it back as -1.
    PutU16(out, 0, uint16_t(round));
    PutU16(out, 2, uint16_t(kind));
    PutU16(out, 4, uint16_t(country));
    PutU16(out, 6, uint16_t(value));
}

std::string CWarReportLog::FileName(int slot)
{
    return "report_" + std::to_string(slot) + ".sav";
}

void CWarReportLog::Reset(int slot, int battleIdent, int country)
{
    m_actions.clear();
    m_summary = WarReportSummary();
    m_summary.slot = slot;
    m_summary.battleIdent = battleIdent;
    m_summary.country = country;
}

bool CWarReportLog::Save(int slot, int battleIdent, int country, int score)
{
    // An empty log returns before the summary is stamped, so both the summary and a file already
    // in the slot stay as they were.
    if (m_actions.empty())
        return true;
    const LocalDateTime now = GetLocalDateTime();
    m_summary.slot = slot;
    m_summary.battleIdent = battleIdent;
    m_summary.country = country;
    m_summary.actionCount = int32_t(m_actions.size());
    m_summary.year = now.year;
    m_summary.month = now.month;
    m_summary.day = now.day;
    m_summary.hour = now.hour;
    m_summary.minute = now.minute;
    m_summary.score = score;

    std::vector<uint8_t> bytes(WarReportSummary::SIZE);
    m_summary.Write(bytes.data());
    // The summary's count and these bytes come from the same list, which is what lets Load check
    // the file's size against the count.
    const std::vector<uint8_t> actions = Serialize();
    bytes.insert(bytes.end(), actions.begin(), actions.end());
    const std::string path = rkFileUtils::GetInstance()->GetWritablePath(FileName(slot));
    if (path.empty()) {
        LogError("war report of slot %d: no file name", slot);
        return false;
    }
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}

bool CWarReportLog::Load()
{
    // Cleared up front so that each failure below leaves no actions from an earlier report.
    m_actions.clear();
    const std::string name = FileName(m_summary.slot);
    const std::string path = rkFileUtils::GetInstance()->GetWritablePath(name);
    if (path.empty())
        return false;
    const std::optional<std::vector<uint8_t>> bytes = ReadBinaryFile(path, kLargestReport);
    if (!bytes)
        return false;
    // Must precede WarReportSummary::Read, which reads 40 bytes without checking.
    if (bytes->size() < WarReportSummary::SIZE) {
        LogError("war report %s: shorter than its summary", name.c_str());
        return false;
    }
    // This replaces the held summary, slot included, before the count is checked, so a failure
    // below leaves the file's summary in place.
    m_summary = WarReportSummary::Read(bytes->data());
    // Three actions need 40 + 3 * 8 = 64 bytes. The sum is done in 64 bits because a damaged count
    // times 8 could overflow 32.
    const int64_t expected = int64_t(WarReportSummary::SIZE) + int64_t(WarReportAction::SIZE) * m_summary.actionCount;
    if (m_summary.actionCount < 0 || expected != int64_t(bytes->size())) {
        LogError("war report %s: %zu bytes for %d actions", name.c_str(), bytes->size(), m_summary.actionCount);
        return false;
    }
    LoadActions(bytes->data() + WarReportSummary::SIZE, bytes->size() - WarReportSummary::SIZE);
    return true;
}

const WarReportAction* CWarReportLog::GetAction(int index) const
{
    if (index < 0 || index >= int(m_actions.size()))
        return nullptr;
    return &m_actions[size_t(index)];
}

std::vector<uint8_t> CWarReportLog::Serialize() const
{
    std::vector<uint8_t> bytes(m_actions.size() * WarReportAction::SIZE);
    for (size_t i = 0; i < m_actions.size(); ++i)
        m_actions[i].Write(bytes.data() + i * WarReportAction::SIZE);
    return bytes;
}

void CWarReportLog::LoadActions(const uint8_t* data, size_t size)
{
    m_actions.clear();
    // The bound admits whole actions only: 20 bytes give two actions, and the last 4 bytes are
    // ignored.
    for (size_t i = 0; i + WarReportAction::SIZE <= size; i += WarReportAction::SIZE)
        m_actions.push_back(WarReportAction::Read(data + i));
}

void CWarReportLog::Clear()
{
    m_actions.clear();
}

void CWarReportLog::AddAction(const WarReportAction& action)
{
    m_actions.push_back(action);
}

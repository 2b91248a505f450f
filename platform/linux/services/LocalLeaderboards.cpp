/*
 * Holds the scores of every board in memory and mirrors them in one JSON file. Load replaces the
 * memory with the file's content; Submit changes one entry and rewrites the whole file. Ranks are
 * not stored: GetScores works them out on each call.
 */
#include "platform/linux/services/LocalLeaderboards.h"

#include "utility/Json.h"
#include "utility/Log.h"
#include "utility/rkFile.h"

#include <algorithm>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

// A few players on one desktop; a file far beyond that is not ours.
constexpr int64_t kLongestFile = 1 << 20;

// False covers every failure; missing tells an absent file from one that is there but cannot be
// used, which Load treats differently.
bool ReadWholeFile(const std::string& path, std::string& text, bool& missing)
{
    rkFile file;
    missing = false;
    if (!file.Open(path.c_str(), "rb")) {
        missing = file.GetOpenError() == rkFile::MISSING;
        return false;
    }
    const int64_t size = file.GetSize();
    // A file of exactly 1,048,576 bytes is still read; one byte more is refused before any memory
    // is taken for it.
    if (size > kLongestFile)
        return false;
    text.assign(size_t(size), '\0');
    return text.empty() || file.Read(text.data(), text.size());
}

} // namespace

void CLocalLeaderboards::Load()
{
    m_boards.clear();
    std::string text;
    bool missing = false;
    const bool read = ReadWholeFile(m_path, text, missing);
    // No file yet is the normal first run: the boards stay empty, with no error logged and nothing
    // put aside.
    if (missing)
        return;
    rapidjson::Document document;
    if (read && JsonParse(document, text.c_str()) && document.IsObject()) {
        const rapidjson::Value& boards = JsonGetMember(document, "boards");
        for (int b = 0; b < JsonArraySize(boards); ++b) {
            const std::string id = JsonGetArrayString(boards, b, "id", "");
            const rapidjson::Value& scores = JsonGetMember(boards[rapidjson::SizeType(b)], "scores");
            if (id.empty())
                continue;
            // Two boards with the same id in the file end up in one list.
            std::vector<Entry>& entries = m_boards[id];
            for (int s = 0; s < JsonArraySize(scores); ++s) {
                const rapidjson::Value& score = scores[rapidjson::SizeType(s)];
                Entry entry{JsonGetString(score, "player", ""), JsonGetString(score, "alias", ""),
                            JsonGetInt64(score, "value", 0)};
                // Submit finds a player's entry by id, so an entry without one is left out.
                if (!entry.playerID.empty())
                    entries.push_back(entry);
            }
        }
        return;
    }
    LogError("%s is not a leaderboard file: it is put aside and the boards start empty", m_path.c_str());
    (void)MoveDamagedFileAside(m_path);
}

bool CLocalLeaderboards::Submit(const std::string& board, const rkPlayerInfo& player, int64_t score)
{
    // Adds an empty board when the id is new, so a board needs no setup before its first score.
    std::vector<Entry>& entries = m_boards[board];
    auto entry = std::find_if(entries.begin(), entries.end(),
                              [&player](const Entry& kept) { return kept.playerID == player.playerID; });
    if (entry == entries.end())
        entries.push_back({player.playerID, player.alias, score});
    else {
        entry->alias = player.alias;
        // Only the best score stays, while the alias follows the latest submission: 300 after 500
        // leaves 500 under the new alias.
        entry->value = std::max(entry->value, score);
    }
    // Saved even when the score was no better, as the alias may have changed. If writing fails,
    // the entry stays in memory and goes out with the next save that succeeds.
    return Save();
}

std::vector<rkScoreInfo> CLocalLeaderboards::GetScores(const std::string& board) const
{
    std::vector<rkScoreInfo> scores;
    const auto found = m_boards.find(board);
    if (found == m_boards.end())
        return scores;
    for (const Entry& entry : found->second)
        scores.push_back({entry.playerID, entry.alias, 0, entry.value});
    // Stable, so equal scores keep the order of their entries and don't swap places between calls.
    std::stable_sort(scores.begin(), scores.end(),
                     [](const rkScoreInfo& a, const rkScoreInfo& b) { return a.value > b.value; });
    // Ranks are places in the sorted list, from 1, and ties don't share one: 900, 700, 700 get 1,
    // 2, 3.
    for (size_t i = 0; i < scores.size(); ++i)
        scores[i].rank = int64_t(i + 1);
    return scores;
}

bool CLocalLeaderboards::Save() const
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("boards");
    writer.StartArray();
    for (const auto& [id, entries] : m_boards) {
        writer.StartObject();
        writer.Key("id");
        writer.String(id.c_str(), rapidjson::SizeType(id.size()));
        writer.Key("scores");
        writer.StartArray();
        for (const Entry& entry : entries) {
            writer.StartObject();
            writer.Key("player");
            writer.String(entry.playerID.c_str(), rapidjson::SizeType(entry.playerID.size()));
            writer.Key("alias");
            writer.String(entry.alias.c_str(), rapidjson::SizeType(entry.alias.size()));
            writer.Key("value");
            writer.Int64(entry.value);
            writer.EndObject();
        }
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    // The text is built completely in memory first, so the file is replaced in one step with the
    // full set of boards.
    return WriteFileAtomically(m_path, buffer.GetString(), buffer.GetSize());
}

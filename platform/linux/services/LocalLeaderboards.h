#pragma once

#include "framework/online/rkGameKitDelegate.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The leaderboards of this desktop's game centre, kept in "leaderboards.json" in the documents
// folder: each board keeps every player's best score.
class CLocalLeaderboards {
public:
    static constexpr const char* kFileName = "leaderboards.json";

    explicit CLocalLeaderboards(std::string path) : m_path(std::move(path)) {}

    // Reads the file; a missing file is empty boards. A file that does not parse is moved aside
    // (logged) so that the next score starts a new one instead of failing for ever.
    void Load();
    // Keeps the score when it beats the player's best (the alias is refreshed either way) and
    // writes the file; false (logged) when it could not be written.
    [[nodiscard]] bool Submit(const std::string& board, const rkPlayerInfo& player, int64_t score);
    // The board's entries, best first, ranked from 1; equal scores keep the older entry first.
    std::vector<rkScoreInfo> GetScores(const std::string& board) const;

private:
    struct Entry {
        std::string playerID;
        std::string alias;
        int64_t value = 0;
    };
    [[nodiscard]] bool Save() const;

    std::string m_path;
    std::map<std::string, std::vector<Entry>> m_boards;
};

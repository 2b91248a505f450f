#pragma once

#include <cstdint>
#include <string>

// The small JSON text that travels with a cloud save and describes it.
struct CloudSaveSummary {
    int64_t time = 0; // seconds since 1970, server time
    int32_t headId = 0;
    int32_t level = 0;
    int32_t reputeId = 1;
    std::string playerName;
    int32_t stageId = 0;
    int32_t medal = 0;
    int32_t money = 0;
    int32_t star = 0;
    int32_t pvpChampion = 0;
    int32_t version = 0;
};

// Reads a summary; false, with the record left as it was, when the text is not a JSON object.
// Missing or mistyped keys take the record's defaults (repute id 1, everything else 0 or empty).
[[nodiscard]] bool ParseCloudSummary(const char* text, CloudSaveSummary* summary);

// The summary as compact JSON, keys in the record's order.
void WriteCloudSummary(const CloudSaveSummary& summary, std::string* text);

/*
 * Converts the cloud-save summary record to compact JSON and back with rapidjson. Reading and
 * writing spell the same eleven keys separately, so a key changed on one side alone would come
 * back as its default after a round trip. The two functions share no state and can be called in
 * any order.
 */
#include "framework/data/CloudSaveSummary.h"

#include "utility/Json.h"
#include "utility/Log.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

// Fields are gathered in a local record that replaces the caller's in one move at the end, so the
// early return cannot leave it half filled.
bool ParseCloudSummary(const char* text, CloudSaveSummary* summary)
{
    rapidjson::Document document;
    if (!JsonParse(document, text) || !document.IsObject()) {
        LogWarning("cloud-save summary is not a JSON object");
        return false;
    }
    // Fallbacks come from a default-built record, which keeps the struct's initialisers the one
    // place that sets them.
    const CloudSaveSummary defaults;
    CloudSaveSummary read;
    read.time = JsonGetInt64(document, "Time", defaults.time);
    read.headId = JsonGetInt(document, "HeadId", defaults.headId);
    read.level = JsonGetInt(document, "Level", defaults.level);
    read.reputeId = JsonGetInt(document, "ReputeId", defaults.reputeId);
    read.playerName = JsonGetString(document, "PlayerName", "");
    read.stageId = JsonGetInt(document, "StageId", defaults.stageId);
    read.medal = JsonGetInt(document, "Medal", defaults.medal);
    read.money = JsonGetInt(document, "Money", defaults.money);
    read.star = JsonGetInt(document, "Star", defaults.star);
    read.pvpChampion = JsonGetInt(document, "PvpChampion", defaults.pvpChampion);
    read.version = JsonGetInt(document, "Version", defaults.version);
    *summary = std::move(read);
    return true;
}

void WriteCloudSummary(const CloudSaveSummary& summary, std::string* text)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("Time");
    writer.Int64(summary.time);
    writer.Key("HeadId");
    writer.Int(summary.headId);
    writer.Key("Level");
    writer.Int(summary.level);
    writer.Key("ReputeId");
    writer.Int(summary.reputeId);
    writer.Key("PlayerName");
    // The explicit length writes the whole name even if it holds a null byte, where a plain C
    // string would stop.
    writer.String(summary.playerName.c_str(), static_cast<rapidjson::SizeType>(summary.playerName.size()));
    writer.Key("StageId");
    writer.Int(summary.stageId);
    writer.Key("Medal");
    writer.Int(summary.medal);
    writer.Key("Money");
    writer.Int(summary.money);
    writer.Key("Star");
    writer.Int(summary.star);
    writer.Key("PvpChampion");
    writer.Int(summary.pvpChampion);
    writer.Key("Version");
    writer.Int(summary.version);
    writer.EndObject();
    text->assign(buffer.GetString(), buffer.GetSize());
}

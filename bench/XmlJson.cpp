/*
 * Measures how fast the XML and JSON readers parse generated records and read them back through
 * the typed getters. Each format has three benchmarks: parsing alone, reading a document parsed
 * beforehand, and both in one round. The source text is generated before the timed loop, so
 * building it is not measured. The readers add up what they fetch, and the sum goes to
 * DoNotOptimize so that the compiler cannot drop the getter calls. XML and JSON records carry
 * different fields, so the two formats do not do identical work.
 */
#include "utility/Json.h"
#include "utility/RapidXml.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Shared by the generators and SetItemsProcessed, so the items-per-second figures stay right when
// it changes.
constexpr int kRecords = 10000;

// Shaped like a settings table or a layout: every element carries scalar and comma-list attributes.
std::string MakeXml(int records)
{
    std::string xml = "<table>\n";
    for (int i = 0; i < records; ++i)
        xml += "  <item id=\"" + std::to_string(i) + "\" name=\"unit_" + std::to_string(i) +
               "\" hp=\"120\" scale=\"1.25\" visible=\"true\" pos=\"10.5,-20\" rect=\"0,0,64,48\""
               " color=\"255,128,0,255\"/>\n";
    return xml + "</table>\n";
}

// Unlike the XML records, these hold a number inside a string (Cost) and an array (Skills), so
// ReadJson also runs the int getter on a string value.
std::string MakeJson(int records)
{
    std::string json = "[";
    for (int i = 0; i < records; ++i) {
        // The separator goes before each record but the first, since JSON allows no comma after
        // the last one.
        json += i ? ",\n" : "\n";
        json += "{\"Id\": " + std::to_string(i) + ", \"Name\": \"unit_" + std::to_string(i) +
                "\", \"Hp\": 120, \"Scale\": 1.25, \"Visible\": true, \"Cost\": \"25\", \"Skills\": [1, 2, 3]}";
    }
    return json + "\n]";
}

// The extra byte takes the terminating zero that c_str() supplies: a text of 5 characters is
// copied as 6 bytes.
std::unique_ptr<char[]> CopyText(const std::string& text)
{
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

// Reads every attribute of every element through the typed getters.
double ReadXml(const CXmlDocument& document)
{
    double sum = 0;
    const CXmlNode table = document.FirstChild("table");
    for (CXmlNode item = document.FirstChild(table, "item"); !item.IsNull(); item = document.NextElement(item)) {
        // Before its colour, record 0 adds 0 + 120 + 1.25 for the numbers, 1 for the flag, 6 for
        // the length of "unit_0", 10.5 for x and 64 for the third rect value: 202.75.
        sum += item.GetInt("id", 0) + item.GetInt("hp", 0) + item.GetFloat("scale", 0.0f);
        sum += item.GetBool("visible", false) + std::strlen(item.GetString("name", ""));
        sum += item.GetFloatPair("pos", 0, 0).first + item.GetFloat4("rect", {})[2];
        sum += item.GetColor("color", 0) & 0xFF;
    }
    return sum;
}

double ReadJson(const rapidjson::Value& table)
{
    double sum = 0;
    std::vector<int> skills;
    const int size = JsonArraySize(table);
    for (int i = 0; i < size; ++i) {
        sum += JsonGetArrayInt(table, i, "Id", 0) + JsonGetArrayInt(table, i, "Hp", 0);
        sum += JsonGetArrayFloat(table, i, "Scale", 0.0f) + JsonGetArrayBool(table, i, "Visible", false);
        sum += JsonGetArrayInt(table, i, "Cost", 0) + std::strlen(JsonGetArrayString(table, i, "Name", ""));
        sum += JsonGetArrayIntList(table, i, "Skills", skills);
    }
    return sum;
}

// Parsing works in place, so each round parses a fresh copy; the copy is part of the measured time
// (a few percent of it), as a loader also has to read the file into a buffer.
void BM_XmlParse(benchmark::State& state)
{
    const std::string xml = MakeXml(kRecords);
    // One document is parsed into again and again, while BM_JsonParse builds and destroys one in
    // every round.
    CXmlDocument document;
    for (auto _ : state) {
        if (!document.Parse(CopyText(xml)))
            state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}
BENCHMARK(BM_XmlParse)->Unit(benchmark::kMillisecond);

void BM_XmlTypedGetters(benchmark::State& state)
{
    CXmlDocument document;
    // Parsed once before the loop, so neither the parse nor the copy is timed.
    if (!document.Parse(CopyText(MakeXml(kRecords)))) {
        state.SkipWithError("the generated XML does not parse");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadXml(document));
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}
BENCHMARK(BM_XmlTypedGetters)->Unit(benchmark::kMillisecond);

void BM_XmlParseAndRead(benchmark::State& state)
{
    const std::string xml = MakeXml(kRecords);
    CXmlDocument document;
    for (auto _ : state) {
        benchmark::DoNotOptimize(document.Parse(CopyText(xml)));
        benchmark::DoNotOptimize(ReadXml(document));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}
BENCHMARK(BM_XmlParseAndRead)->Unit(benchmark::kMillisecond);

void BM_JsonParse(benchmark::State& state)
{
    const std::string json = MakeJson(kRecords);
    for (auto _ : state) {
        rapidjson::Document document;
        if (!JsonParse(document, json.c_str()))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(document.Size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(json.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);

void BM_JsonTypedGetters(benchmark::State& state)
{
    rapidjson::Document document;
    // The generated string is gone after this condition, but the getters read the document later,
    // so JsonParse has to copy the text it keeps.
    if (!JsonParse(document, MakeJson(kRecords).c_str())) {
        state.SkipWithError("the generated records are no JSON");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadJson(document));
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}
BENCHMARK(BM_JsonTypedGetters)->Unit(benchmark::kMillisecond);

void BM_JsonParseAndRead(benchmark::State& state)
{
    const std::string json = MakeJson(kRecords);
    for (auto _ : state) {
        rapidjson::Document document;
        if (!JsonParse(document, json.c_str())) {
            state.SkipWithError("the generated records are no JSON");
            break;
        }
        benchmark::DoNotOptimize(ReadJson(document));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(json.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}
BENCHMARK(BM_JsonParseAndRead)->Unit(benchmark::kMillisecond);

} // namespace

#pragma once

#include "framework/data/SettingsReport.h"
#include "utility/RapidXml.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// A table written inline in a test, parsed as the data system parses a table's plaintext.
inline rapidjson::Document ParseTable(const char* text)
{
    rapidjson::Document document;
    document.Parse(text);
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

// A NUL-terminated copy of an XML text, as CXmlDocument::Parse takes it.
inline std::unique_ptr<char[]> XmlText(const char* text)
{
    const size_t length = std::strlen(text);
    auto copy = std::make_unique<char[]>(length + 1);
    std::memcpy(copy.get(), text, length + 1);
    return copy;
}

// An XML table written inline, loaded into the definitions by their loader for that table.
template <class Definitions, class Loader> void LoadXmlTable(Definitions& definitions, Loader load, const char* text)
{
    CXmlDocument document;
    ASSERT_TRUE(document.Parse(XmlText(text))) << text;
    CSettingsReport report;
    (definitions.*load)(document, document.FirstChild(), report);
}

#pragma once

#include <rapidjson/document.h>

#include <gtest/gtest.h>

// A table written inline in a test, parsed as the data system parses a table's plaintext.
inline rapidjson::Document ParseTable(const char* text)
{
    rapidjson::Document document;
    document.Parse(text);
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

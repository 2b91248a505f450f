#pragma once

#include "framework/data/SettingsReport.h"
#include "utility/RapidXml.h"

// Calls read(row) for each element child of the parent, in document order; text between the
// elements is skipped.
template <class Reader> void ForEachXmlChild(const CXmlDocument& document, const CXmlNode& parent, Reader&& read)
{
    for (CXmlNode row = document.FirstChild(parent); !row.IsNull(); row = document.NextElement(row)) {
        if (row.IsElement()) {
            read(row);
        }
    }
}

// The root element of an XML table, or a null handle (reported) when the document lacks it.
inline CXmlNode FindXmlTableRoot(const CXmlDocument& document, const char* table, const char* rootName,
                                 CSettingsReport& report)
{
    CXmlNode root = document.FirstChild(rootName);
    if (root.IsNull()) {
        report.Add(table, 0, "has no root element <%s>", rootName);
    }
    return root;
}

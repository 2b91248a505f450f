#pragma once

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

#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The XML reader descends one call per element level, so a text nested deeply enough would run it
// out of stack. No file of the game nests more than a few levels; anything nested past this is
// refused before it is parsed.
constexpr int kMaxXmlNesting = 256;

// The offset of the first element that opens level maxDepth + 1, or nothing when the text never
// nests that deep. The scan follows the reader's syntax closely enough never to count fewer
// levels than the reader would enter: comments, CDATA sections, declarations, processing
// instructions and quoted attribute values open none, nor does an empty element "<a/>".
std::optional<size_t> FindXmlNestingPast(std::string_view text, int maxDepth);

// The line (from 1) that holds the offset of the text.
int LineOfOffset(std::string_view text, size_t offset);

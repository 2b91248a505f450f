#include "utility/XmlNesting.h"

#include <algorithm>

namespace {

// Just past the next end marker, or the end of the text when there is none (the reader refuses
// such a text; nothing after it is reached).
size_t SkipPast(std::string_view text, size_t from, std::string_view end)
{
    const size_t found = text.find(end, from);
    return found == std::string_view::npos ? text.size() : found + end.size();
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// "<!DOCTYPE ..." up to its '>', skipping its bracketed internal subset as the reader does.
size_t SkipDoctype(std::string_view text, size_t at)
{
    while (at < text.size() && text[at] != '>') {
        if (text[at++] != '[')
            continue;
        for (int depth = 1; depth > 0 && at < text.size(); ++at)
            depth += text[at] == '[' ? 1 : text[at] == ']' ? -1 : 0;
    }
    return std::min(at + 1, text.size());
}

// "<!..." other than a comment, CDATA or a DOCTYPE runs to the next '>'.
size_t SkipDeclaration(std::string_view text, size_t at)
{
    if (text.substr(at, 4) == "<!--")
        return SkipPast(text, at + 4, "-->");
    if (text.substr(at, 9) == "<![CDATA[")
        return SkipPast(text, at + 9, "]]>");
    if (text.substr(at, 9) == "<!DOCTYPE" && at + 9 < text.size() && IsSpace(text[at + 9]))
        return SkipDoctype(text, at + 9);
    return SkipPast(text, at + 2, ">");
}

// A start tag from its '<' to just past its '>'; *empty tells "<a/>" from "<a>".
size_t SkipStartTag(std::string_view text, size_t at, bool* empty)
{
    char quote = 0;
    for (++at; at < text.size(); ++at) {
        const char c = text[at];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            *empty = text[at - 1] == '/';
            return at + 1;
        }
    }
    *empty = true;
    return text.size();
}

} // namespace

std::optional<size_t> FindXmlNestingPast(std::string_view text, int maxDepth)
{
    int depth = 0;
    size_t at = text.find('<');
    while (at < text.size()) {
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        if (next == '/') {
            depth = std::max(depth - 1, 0);
            at = SkipPast(text, at + 2, ">");
        } else if (next == '?') {
            at = SkipPast(text, at + 2, "?>");
        } else if (next == '!') {
            at = SkipDeclaration(text, at);
        } else {
            if (depth == maxDepth)
                return at;
            bool empty = false;
            at = SkipStartTag(text, at, &empty);
            if (!empty)
                ++depth;
        }
        at = text.find('<', at);
    }
    return std::nullopt;
}

int LineOfOffset(std::string_view text, size_t offset)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + std::min(offset, text.size()), '\n'));
}

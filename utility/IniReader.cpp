#include "utility/IniReader.h"

#include "utility/Log.h"
#include "utility/rkFile.h"

#include <climits>
#include <optional>

namespace {

// A key=value line also ends at 0xCD, the fill byte of uninitialised heap memory in some runtimes,
// so text padded with it never turns into one long garbage value.
constexpr unsigned char kFillByte = 0xCD;

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// One line of the text, in the shape the loader needs.
struct IniLine {
    enum class Kind { Blank, Header, Pair };
    Kind kind = Kind::Blank;
    std::string first;  // section name or key
    std::string second; // value
};

// Walks the text line by line; never reads past its end.
class IniLineReader {
public:
    explicit IniLineReader(const std::string& text) : m_text(text) {}

    // The next line, or nothing once the text has ended.
    std::optional<IniLine> Next()
    {
        if (m_pos >= m_text.size())
            return std::nullopt;
        const char c = m_text[m_pos];
        if (IsLineEnd(c)) {
            ++m_pos;
            return IniLine{};
        }
        if (c == '/' || c == ';') {
            const size_t end = FindLineEnd(m_pos);
            if (end == std::string::npos)
                return std::nullopt;
            m_pos = end + 1;
            return IniLine{};
        }
        if (c == '[')
            return ReadHeader();
        return ReadPair();
    }

private:
    size_t FindLineEnd(size_t from) const { return m_text.find_first_of("\r\n", from); }

    std::optional<IniLine> ReadHeader()
    {
        // The name runs to the ']' even across a line end: that is how the files were always read.
        const size_t close = m_text.find(']', m_pos + 1);
        if (close == std::string::npos)
            return std::nullopt;
        IniLine line{IniLine::Kind::Header, m_text.substr(m_pos + 1, close - m_pos - 1), {}};
        const size_t end = FindLineEnd(close + 1);
        m_pos = end == std::string::npos ? m_text.size() : end + 1;
        return line;
    }

    IniLine ReadPair()
    {
        size_t end = m_pos;
        while (end < m_text.size() && !IsLineEnd(m_text[end]) && static_cast<unsigned char>(m_text[end]) != kFillByte)
            ++end;
        const std::string_view content(m_text.data() + m_pos, end - m_pos);
        IniLine line{IniLine::Kind::Pair, {}, {}};
        const size_t equals = content.find('=');
        line.first = content.substr(0, equals);
        if (equals != std::string_view::npos)
            line.second = content.substr(equals + 1);
        m_pos = end + 1;
        return line;
    }

    const std::string& m_text;
    size_t m_pos = 0;
};

} // namespace

bool CIniReader::Load(const std::string& path)
{
    rkFile file;
    if (!file.Open(path.c_str(), "rb"))
        return false;
    const int64_t size = file.GetSize();
    if (size > INT_MAX) {
        LogError("INI file %s is too large (%lld bytes)", path.c_str(), static_cast<long long>(size));
        return false;
    }
    std::string text(static_cast<size_t>(size), '\0');
    if (size > 0 && !file.Read(text.data(), text.size())) {
        LogError("Cannot read INI file %s", path.c_str());
        return false;
    }

    std::string currentName;
    std::optional<size_t> open;
    IniLineReader reader(text);
    while (std::optional<IniLine> line = reader.Next()) {
        switch (line->kind) {
        case IniLine::Kind::Header:
            currentName = line->first;
            if (open) {
                m_sections.push_back({currentName, {}});
                open = m_sections.size() - 1;
            } else {
                // The first header of a load joins a same-named section of an earlier load.
                open = FirstOrNewSection(currentName);
            }
            break;
        case IniLine::Kind::Pair:
            if (!open)
                open = FirstOrNewSection(currentName);
            m_sections[*open].entries.push_back({std::move(line->first), std::move(line->second)});
            break;
        case IniLine::Kind::Blank:
            break;
        }
    }
    return true;
}

size_t CIniReader::FirstOrNewSection(const std::string& name)
{
    for (size_t i = 0; i < m_sections.size(); ++i) {
        if (m_sections[i].name == name)
            return i;
    }
    m_sections.push_back({name, {}});
    return m_sections.size() - 1;
}

const std::string& CIniReader::GetSectionName(int index) const
{
    static const std::string kEmpty;
    if (index < 0 || index >= GetSectionCount())
        return kEmpty;
    return m_sections[static_cast<size_t>(index)].name;
}

const CIniReader::EntryList& CIniReader::FindSection(const std::string& name) const
{
    static const EntryList kEmpty;
    for (const Section& section : m_sections) {
        if (section.name == name)
            return section.entries;
    }
    return kEmpty;
}

int CIniReader::GetKeyCount(const std::string& name) const
{
    return static_cast<int>(FindSection(name).size());
}

void CIniReader::GetKeyValue(const std::string& name, int index, std::string& key, std::string& value) const
{
    const EntryList& entries = FindSection(name);
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return;
    key = entries[static_cast<size_t>(index)].key;
    value = entries[static_cast<size_t>(index)].value;
}

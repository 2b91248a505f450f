/*
 * Edits UTF-8 text a whole character at a time while measuring it in UTF-16 units, by telling lead
 * bytes from continuation bytes. The byte tests rely on well-formed UTF-8 and do not check it.
 */
#include "platform/linux/window/KeyboardText.h"

namespace {

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The UTF-16 units of the character whose lead byte this is: two beyond the basic plane.
int UnitsOf(unsigned char lead)
{
    return lead >= 0xF0 ? 2 : 1;
}

} // namespace

int CKeyboardText::Utf16Length(std::string_view utf8)
{
    int units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (!IsContinuation(byte))
            units += UnitsOf(byte);
    }
    return units;
}

bool CKeyboardText::Accepts(int maxLength, int currentLength, int replacementLength, int rangeLength)
{
    // With a limit of 10 and 9 units present, a two-unit character gives 11 and is refused.
    return maxLength < 0 || maxLength >= currentLength + replacementLength - rangeLength;
}

std::string CKeyboardText::CutToLength(std::string_view utf8, int maxLength)
{
    if (maxLength < 0)
        return std::string(utf8);
    int units = 0;
    size_t end = 0;
    while (end < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[end]);
        // Tested before the character is taken, so none is split: at limit 2, "a" and a four-byte
        // character would make 3 units, and only "a" stays.
        if (units + UnitsOf(lead) > maxLength)
            break;
        units += UnitsOf(lead);
        ++end;
        while (end < utf8.size() && IsContinuation(static_cast<unsigned char>(utf8[end])))
            ++end;
    }
    return std::string(utf8.substr(0, end));
}

void CKeyboardText::Start(std::string_view text, int maxLength)
{
    m_maxLength = maxLength;
    m_text = CutToLength(text, maxLength);
    m_composition.clear();
}

bool CKeyboardText::Insert(std::string_view utf8)
{
    // The composition is not counted; its text meets the limit once it is committed.
    if (utf8.empty() || !Accepts(m_maxLength, Utf16Length(m_text), Utf16Length(utf8), 0))
        return false;
    m_text += utf8;
    return true;
}

bool CKeyboardText::Backspace()
{
    if (m_text.empty())
        return false;
    size_t end = m_text.size() - 1;
    // Walks back to the lead byte: in a one-byte and a two-byte character, end goes from 2 to 1
    // and one byte stays.
    while (end > 0 && IsContinuation(static_cast<unsigned char>(m_text[end])))
        --end;
    m_text.erase(end);
    return true;
}

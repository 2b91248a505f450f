/*
 * Holds one named value whose kind is fixed at construction. The kind decides which member carries
 * the value, and getters and setters check it first, so a mismatched read gives a neutral value
 * and a mismatched write does nothing. Text lives in a buffer the entry owns, with spare room so
 * that small changes need no new allocation.
 */
#include "utility/PropertyEntry.h"

#include "utility/Var.h"
#include "utility/rkNameHashMap.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kDefaultTextLength = 32;
constexpr float kFloatTolerance = 0.00001f;

template <typename T> T ReadInitial(const void* initial)
{
    // Copying bytes puts no alignment demand on the source; a null source leaves the value zero.
    T value{};
    if (initial)
        std::memcpy(&value, initial, sizeof value);
    return value;
}

} // namespace

CPropertyEntry::CPropertyEntry(const char* name, uint16_t type, const void* initial, int save)
    : m_name(name), m_hash(rkNameHash(name)), m_save(save), m_type(type)
{
    switch (type) {
    case VAR_TYPE_INT:
    case VAR_TYPE_INT_SIZED_5:
    case VAR_TYPE_INT_SIZED_7:
        m_length = 4;
        m_int = ReadInitial<int32_t>(initial);
        break;
    case VAR_TYPE_BOOL:
        m_length = 4;
        // A bool's initial value is read as a single byte; reading four would run past it.
        m_int = ReadInitial<uint8_t>(initial);
        break;
    case VAR_TYPE_FLOAT:
        m_length = 4;
        m_float = ReadInitial<float>(initial);
        break;
    case VAR_TYPE_POINTER:
        m_length = 8;
        // Here initial is itself the value, not the address of one, and the entry does not own
        // what it points to.
        m_pointer = const_cast<void*>(initial);
        break;
    case VAR_TYPE_STRING: {
        const char* text = static_cast<const char*>(initial);
        const size_t length = text ? std::strlen(text) : 0;
        m_length = length > 0 ? static_cast<int>(length) : kDefaultTextLength;
        // "abc" records 3 and gets 6 bytes. make_unique zeroes the buffer, so an empty text is
        // already terminated; it gets 64 bytes.
        m_text = std::make_unique<char[]>(2 * static_cast<size_t>(m_length));
        if (length > 0)
            std::memcpy(m_text.get(), text, length + 1);
        break;
    }
    default:
        break;
    }
}

bool CPropertyEntry::IsIntSized() const
{
    return m_type == VAR_TYPE_INT || m_type == VAR_TYPE_INT_SIZED_5 || m_type == VAR_TYPE_BOOL ||
           m_type == VAR_TYPE_INT_SIZED_7;
}

int CPropertyEntry::GetInt() const
{
    return IsIntSized() ? m_int : 0;
}

float CPropertyEntry::GetFloat() const
{
    return m_type == VAR_TYPE_FLOAT ? m_float : 0.0f;
}

const char* CPropertyEntry::GetString() const
{
    // The pointer leads into the entry's own buffer, so a later SetString can change the text or
    // free it.
    return m_type == VAR_TYPE_STRING ? m_text.get() : "";
}

void* CPropertyEntry::GetPointer() const
{
    return m_type == VAR_TYPE_POINTER ? m_pointer : nullptr;
}

void CPropertyEntry::SetInt(int value)
{
    // Narrower than GetInt: bool and sized integers can be read but keep their initial value.
    if (m_type == VAR_TYPE_INT)
        m_int = value;
}

void CPropertyEntry::SetFloat(float value)
{
    // Differences below 0.00001 from the stored value are dropped, and NaN fails the comparison,
    // so it is not stored either.
    if (m_type == VAR_TYPE_FLOAT && std::fabs(value - m_float) >= kFloatTolerance)
        m_float = value;
}

void CPropertyEntry::SetString(const char* text)
{
    if (m_type != VAR_TYPE_STRING || !text || std::strcmp(text, m_text.get()) == 0)
        return;
    const size_t length = std::strlen(text);
    // The buffer holds 2 × the recorded length; a text that does not fit with its NUL gets a new
    // buffer of twice its own length.
    if (length >= 2 * static_cast<size_t>(m_length)) {
        // m_length tracks the capacity, not the current text: after "abc", a 5-character text fits
        // and leaves it at 3, while 6 characters move to 12 bytes. A text inside the old buffer is
        // always short enough to skip this branch, which frees that buffer.
        m_length = static_cast<int>(length);
        m_text = std::make_unique<char[]>(2 * length);
    }
    // The text may be a part of the old one.
    std::memmove(m_text.get(), text, length + 1);
}

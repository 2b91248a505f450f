/*
 * Stores a list of typed values as packed records in one growing byte buffer and, separately,
 * holds single typed values that own their text. The typed adders reserve a record through AddItem
 * and then fill in its value; readers and setters look records up by index through a list of byte
 * offsets and act only when the type matches. SetData fills the same buffer from stored bytes by
 * walking the records, after which nothing may be appended until Clear. Text records hold the
 * address of their own bytes, so whatever moves the buffer or shifts records must relink them
 * afterwards.
 */
#include "utility/Var.h"

#include "utility/Assert.h"
#include "utility/Log.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <utility>

// The packed form is written to files as it lies in memory.
static_assert(std::endian::native == std::endian::little, "packed variant sets are little-endian");
static_assert(sizeof(void*) == 8, "pointer items hold 64-bit addresses");
static_assert(sizeof(VarUnit) == CVarSet::kHeaderSize, "a CVar unit is laid out like an item header");

namespace {

constexpr int kTypeOffset = 0;
constexpr int kLengthOffset = 2;
constexpr int kValueOffset = 8;

// Goes through memcpy because records follow texts of any length: after the text "abc" (16 + 4
// bytes) the next header starts at byte 20 and its value at byte 28, which is no multiple of 8.
template <typename T> T Load(const uint8_t* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

template <typename T> void Store(uint8_t* bytes, T value)
{
    std::memcpy(bytes, &value, sizeof value);
}

bool IsText(uint16_t type)
{
    return type == VAR_TYPE_STRING || type == VAR_TYPE_WSTRING;
}

// Only texts have bytes after the header. An int is recorded with length 4 yet takes 16 bytes,
// since its value sits inside the header; "abc" has length 4 with its NUL and takes 20.
int ItemSize(uint16_t type, int length)
{
    return CVarSet::kHeaderSize + (IsText(type) ? length : 0);
}

bool HasTerminator(uint16_t type, const uint8_t* text, int length)
{
    if (type == VAR_TYPE_STRING)
        return std::memchr(text, 0, length) != nullptr;
    // Steps by whole UTF-16 units, so two zero bytes that straddle units do not count: 41 00 00 42
    // holds no terminator. An odd last byte is ignored.
    for (int i = 0; i + 1 < length; i += 2) {
        if (text[i] == 0 && text[i + 1] == 0)
            return true;
    }
    return false;
}

// A text that lies inside the set's own bytes would move under our feet when the buffer grows
// or items shift, so it is copied first.
const char* Detach(const IVarSet& set, const char* text, std::string& copy)
{
    // Compared as integers because the text usually belongs to an unrelated object, where ordering
    // raw pointers is unspecified. The copy lives in the caller, so the returned pointer stays
    // good for as long as the caller keeps that string.
    const auto address = reinterpret_cast<uintptr_t>(text);
    const auto start = reinterpret_cast<uintptr_t>(set.GetData());
    if (address >= start && address < start + static_cast<uintptr_t>(set.GetSize())) {
        copy = text;
        return copy.c_str();
    }
    return text;
}

} // namespace

void IVarSet::AddInt(int value)
{
    Store<int32_t>(AddItem(VAR_TYPE_INT, 4) + kValueOffset, value);
}

void IVarSet::AddFloat(float value)
{
    Store<float>(AddItem(VAR_TYPE_FLOAT, 4) + kValueOffset, value);
}

void IVarSet::AddString(const char* text)
{
    RK_ASSERT(text != nullptr);
    std::string copy;
    text = Detach(*this, text, copy);
    size_t length = std::strlen(text);
    // The length field is 16 bits wide and counts the NUL, so 65534 text bytes plus the NUL give
    // 65535, the largest value that fits.
    if (length > CVarSet::kMaxLength - 1) {
        LogError("A text of %zu bytes is cut to %d bytes in a variant set", length, CVarSet::kMaxLength - 1);
        length = CVarSet::kMaxLength - 1;
    }
    // The returned pointer is good only until the next append, as growing replaces the buffer.
    uint8_t* item = AddItem(VAR_TYPE_STRING, static_cast<int>(length) + 1);
    std::memcpy(item + CVarSet::kHeaderSize, text, length);
    item[CVarSet::kHeaderSize + length] = 0;
}

void IVarSet::AddBool(bool value)
{
    AddItem(VAR_TYPE_BOOL, 1)[kValueOffset] = value ? 1 : 0;
}

void IVarSet::AddPointer(void* value)
{
    Store<void*>(AddItem(VAR_TYPE_POINTER, 8) + kValueOffset, value);
}

// The buffer pointer starts at this object's own inline array, so small sets need no heap block
// for their bytes. A memberwise copy would point into the other object.
CVarSet::CVarSet() : m_inline{}, m_buffer(m_inline), m_capacity(kInlineSize)
{
}

CVarSet::~CVarSet() = default;

uint16_t CVarSet::ItemType(const uint8_t* item)
{
    return Load<uint16_t>(item + kTypeOffset);
}

uint16_t CVarSet::ItemLength(const uint8_t* item)
{
    return Load<uint16_t>(item + kLengthOffset);
}

const char* CVarSet::ItemText(const uint8_t* item)
{
    return reinterpret_cast<const char*>(item + kHeaderSize);
}

const uint8_t* CVarSet::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_buffer + m_items[index];
}

// The gate for the typed getters and setters: a bad index and a wrong type both come back as null,
// which getters turn into their default and setters into no change.
const uint8_t* CVarSet::TypedItem(int index, uint16_t type) const
{
    const uint8_t* item = GetItem(index);
    return item && ItemType(item) == type ? item : nullptr;
}

uint8_t* CVarSet::TypedItem(int index, uint16_t type)
{
    return const_cast<uint8_t*>(std::as_const(*this).TypedItem(index, type));
}

int CVarSet::GetInt(int index) const
{
    const uint8_t* item = TypedItem(index, VAR_TYPE_INT);
    return item ? Load<int32_t>(item + kValueOffset) : 0;
}

float CVarSet::GetFloat(int index) const
{
    const uint8_t* item = TypedItem(index, VAR_TYPE_FLOAT);
    return item ? Load<float>(item + kValueOffset) : 0.0f;
}

// The pointer leads into the buffer, so a later append, widening or SetData can invalidate it.
const char* CVarSet::GetString(int index) const
{
    const uint8_t* item = TypedItem(index, VAR_TYPE_STRING);
    return item ? ItemText(item) : "";
}

std::u16string CVarSet::GetString2(int index) const
{
    std::u16string text;
    const uint8_t* item = TypedItem(index, VAR_TYPE_WSTRING);
    if (!item)
        return text;
    // The length bounds the loop as well, so a text without a zero unit ends at its last whole
    // unit.
    const int length = ItemLength(item);
    for (int offset = 0; offset + 1 < length; offset += 2) {
        const auto unit = Load<char16_t>(item + kHeaderSize + offset);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return text;
}

bool CVarSet::GetBool(int index) const
{
    const uint8_t* item = TypedItem(index, VAR_TYPE_BOOL);
    return item ? item[kValueOffset] != 0 : true;
}

void* CVarSet::GetPointer(int index) const
{
    const uint8_t* item = TypedItem(index, VAR_TYPE_POINTER);
    return item ? Load<void*>(item + kValueOffset) : nullptr;
}

int CVarSet::GetType(int index) const
{
    const uint8_t* item = GetItem(index);
    return item ? ItemType(item) : -1;
}

// Like the other scalar setters, overwrites the value in place: no record moves, and the type and
// count stay the same.
void CVarSet::SetInt(int index, int value)
{
    if (uint8_t* item = TypedItem(index, VAR_TYPE_INT))
        Store<int32_t>(item + kValueOffset, value);
}

void CVarSet::SetFloat(int index, float value)
{
    if (uint8_t* item = TypedItem(index, VAR_TYPE_FLOAT))
        Store<float>(item + kValueOffset, value);
}

void CVarSet::SetBool(int index, bool value)
{
    if (uint8_t* item = TypedItem(index, VAR_TYPE_BOOL))
        item[kValueOffset] = value ? 1 : 0;
}

void CVarSet::SetPointer(int index, void* value)
{
    if (uint8_t* item = TypedItem(index, VAR_TYPE_POINTER))
        Store<void*>(item + kValueOffset, value);
}

void CVarSet::SetString2(int, const char16_t*)
{
}

void CVarSet::SetString(int index, const char* text)
{
    uint8_t* item = TypedItem(index, VAR_TYPE_STRING);
    if (!item || !text)
        return;
    std::string copy;
    text = Detach(*this, text, copy);
    const size_t textLength = std::strlen(text);
    // Strictly less, because the NUL needs a byte too: an item of length 4 takes "abc" in place,
    // while "abcd" widens it.
    if (textLength < ItemLength(item)) {
        // The item keeps its length; the bytes after the new NUL stay as they were.
        std::memcpy(item + kHeaderSize, text, textLength + 1);
        return;
    }
    WidenText(index, text, textLength);
}

// The item grows by the new text's length (not by what it lacks), which keeps the byte layout of
// sets written by earlier versions of the game.
void CVarSet::WidenText(int index, const char* text, size_t textLength)
{
    RK_ASSERT(!m_readOnly);
    const int offset = m_items[index];
    const int length = ItemLength(m_buffer + offset);
    int widening = static_cast<int>(std::min<size_t>(textLength, kMaxLength));
    if (length + widening > kMaxLength) {
        LogError("A text of %zu bytes is cut to %d bytes in a variant set", textLength, kMaxLength - 1);
        widening = kMaxLength - length;
        textLength = std::min<size_t>(textLength, kMaxLength - 1);
    }
    // Growing comes before any pointer into the buffer is taken, since it replaces the buffer; the
    // offset stays valid across it.
    while (m_used + widening >= m_capacity)
        Grow();

    uint8_t* item = m_buffer + offset;
    const int end = offset + kHeaderSize + length;
    // The tail usually overlaps its new place, hence memmove. It must move before the new text is
    // written, which would otherwise overwrite the next header.
    std::memmove(m_buffer + end + widening, m_buffer + end, m_used - end);
    for (size_t later = index + 1; later < m_items.size(); ++later)
        m_items[later] += widening;
    m_used += widening;
    // Only the records after this one moved; this text keeps its place, and Grow has already
    // relinked it if the buffer changed.
    RelinkTexts(index + 1);

    const int newLength = length + widening;
    Store<uint16_t>(item + kLengthOffset, static_cast<uint16_t>(newLength));
    uint8_t* area = item + kHeaderSize;
    std::memcpy(area, text, textLength);
    // The rest of the widened area would otherwise hold stale bytes of the items that moved.
    std::memset(area + textLength, 0, newLength - textLength);
}

void CVarSet::Clear()
{
    // Emptying the offset list is enough to forget the records; their bytes stay until
    // overwritten.
    m_items.clear();
    m_used = 0;
    m_readOnly = false;
}

uint8_t* CVarSet::AddItem(uint16_t type, int length)
{
    RK_ASSERT(!m_readOnly);
    RK_ASSERT(length >= 0 && length <= kMaxLength);
    // A text item always has room for its NUL, so its text never runs into the next item.
    RK_ASSERT(!IsText(type) || length >= 1);
    const int size = ItemSize(type, length);
    // Reaching the capacity exactly also grows. Fifteen ints fill 240 of the 256 inline bytes; the
    // sixteenth would make 256, so the buffer doubles to 512 first.
    while (m_used + size >= m_capacity)
        Grow();

    uint8_t* item = m_buffer + m_used;
    Store<uint16_t>(item + kTypeOffset, type);
    Store<uint16_t>(item + kLengthOffset, static_cast<uint16_t>(length));
    // Unused header bytes are zeroed so that the saved bytes depend on the values only.
    std::memset(item + 4, 0, kHeaderSize - 4);
    if (IsText(type))
        Store<uint8_t*>(item + kValueOffset, item + kHeaderSize);
    m_items.push_back(m_used);
    m_used += size;
    return item;
}

void CVarSet::Grow()
{
    // Keeps the doubling below from overflowing an int.
    RK_ASSERT(m_capacity <= INT_MAX / 2);
    const int capacity = m_capacity * 2;
    auto heap = std::make_unique<uint8_t[]>(capacity);
    // Copied before m_heap is replaced, because m_buffer may point into the block that the
    // assignment frees.
    std::memcpy(heap.get(), m_buffer, m_used);
    m_heap = std::move(heap);
    m_buffer = m_heap.get();
    m_capacity = capacity;
    // Offsets survive the move, but every text address still points into the old buffer.
    RelinkTexts(0);
}

void CVarSet::RelinkTexts(int firstIndex)
{
    for (size_t i = firstIndex; i < m_items.size(); ++i) {
        uint8_t* item = m_buffer + m_items[i];
        if (IsText(ItemType(item)))
            Store<uint8_t*>(item + kValueOffset, item + kHeaderSize);
    }
}

int CVarSet::SetData(const void* bytes, int size)
{
    // Reset first, so that empty input leaves an empty, read-only set rather than the previous
    // content.
    m_items.clear();
    m_used = 0;
    m_readOnly = true;
    if (size < 1)
        return 0;
    RK_ASSERT(bytes != nullptr);

    if (size <= kInlineSize) {
        m_heap.reset();
        m_buffer = m_inline;
        m_capacity = kInlineSize;
    } else {
        m_heap = std::make_unique<uint8_t[]>(size);
        m_buffer = m_heap.get();
        m_capacity = size;
    }
    std::memcpy(m_buffer, bytes, size);
    // Counts all the bytes given, even when the walk below stops early, so GetSize can cover a
    // tail that belongs to no item.
    m_used = size;

    // Example: 40 bytes holding an int and then a text of length 5 give items at 0 and 16. The
    // walk reaches 37, finds 3 bytes left, too few for a header, and returns 2.
    int offset = 0;
    while (offset < size) {
        const int left = size - offset;
        if (left < kHeaderSize)
            break;
        uint8_t* item = m_buffer + offset;
        const uint16_t type = ItemType(item);
        const int length = ItemLength(item);
        // The length is checked against the bytes left first, so the terminator search stays
        // inside the buffer. A text of length 0 fails the search and ends the walk.
        if (IsText(type) && (length > left - kHeaderSize || !HasTerminator(type, item + kHeaderSize, length)))
            break;
        m_items.push_back(offset);
        switch (type) {
        case VAR_TYPE_INT:
        case VAR_TYPE_FLOAT:
        case VAR_TYPE_INT_SIZED_9:
            offset += kHeaderSize;
            break;
        case VAR_TYPE_STRING:
        case VAR_TYPE_WSTRING:
            // The stored address meant something only in the memory it was saved from, so it is
            // replaced by the text's present one.
            Store<uint8_t*>(item + kValueOffset, item + kHeaderSize);
            offset += kHeaderSize + length;
            break;
        default:
            // Booleans and pointers live in memory only; anything else is damage.
            return -1;
        }
    }
    return Count();
}

void CVarSet::CopyFrom(const IVarSet& source)
{
    // Clearing first would empty the source when a set is copied onto itself.
    if (&source == this)
        return;
    // Also lifts the read-only state, without which the adds below would fail their assertion.
    Clear();
    for (int i = 0; i < source.Count(); ++i) {
        switch (source.GetType(i)) {
        case VAR_TYPE_INT:
        case VAR_TYPE_INT_SIZED_9:
            AddInt(source.GetInt(i));
            break;
        case VAR_TYPE_FLOAT:
            AddFloat(source.GetFloat(i));
            break;
        case VAR_TYPE_STRING:
            AddString(source.GetString(i));
            break;
        case VAR_TYPE_BOOL:
            AddBool(source.GetBool(i));
            break;
        case VAR_TYPE_POINTER:
            AddPointer(source.GetPointer(i));
            break;
        default:
            break;
        }
    }
}

// The unit starts out empty with a null text, so the assignment finds nothing to free.
CVar::CVar(const CVar& other)
{
    *this = other;
}

CVar& CVar::operator=(const CVar& other)
{
    if (this == &other)
        return *this;
    // A text is duplicated so that each value frees its own copy; sharing the pointer would free
    // it twice.
    if (other.m_unit.type == VAR_TYPE_STRING && other.m_unit.value.text) {
        Set(other.m_unit.value.text);
    } else {
        Clear();
        m_unit = other.m_unit;
    }
    return *this;
}

int CVar::Int() const
{
    RK_ASSERT(VAR_TYPE_INT == m_unit.type);
    return m_unit.value.i;
}

float CVar::Float() const
{
    RK_ASSERT(VAR_TYPE_FLOAT == m_unit.type);
    return m_unit.value.f;
}

// The text still belongs to this value and is freed by the next Set, Clear or destruction.
const char* CVar::String() const
{
    RK_ASSERT(VAR_TYPE_STRING == m_unit.type);
    return m_unit.value.text;
}

void CVar::Set(int value)
{
    // Must come before the write: the number shares its bytes with the text pointer, which would
    // be lost and its memory leaked.
    Clear();
    m_unit.type = VAR_TYPE_INT;
    m_unit.value.i = value;
}

void CVar::Set(float value)
{
    Clear();
    m_unit.type = VAR_TYPE_FLOAT;
    m_unit.value.f = value;
}

void CVar::Set(const char* text)
{
    RK_ASSERT(text != nullptr);
    // Copied before the old text is freed: the new text may be the old one.
    const size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    Clear();
    m_unit.type = VAR_TYPE_STRING;
    m_unit.value.text = copy;
}

void CVar::Clear()
{
    // The type is tested first because the union holds a pointer only for texts; an int's bits
    // read as an address must never reach delete.
    if ((m_unit.type == VAR_TYPE_STRING || m_unit.type == VAR_TYPE_WSTRING) && m_unit.value.text) {
        delete[] m_unit.value.text;
        m_unit.type = VAR_TYPE_EMPTY;
        m_unit.length = 0;
        m_unit.value.text = nullptr;
    }
}

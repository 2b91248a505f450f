#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Type codes of variant-set items and CVar values, written as an unsigned 16-bit number.
enum VarType : uint16_t {
    VAR_TYPE_INT = 0,
    VAR_TYPE_FLOAT = 1,
    VAR_TYPE_STRING = 3,
    VAR_TYPE_WSTRING = 4, // UTF-16 text, laid out like VAR_TYPE_STRING with its length in bytes
    VAR_TYPE_INT_SIZED_5 = 5,
    VAR_TYPE_BOOL = 6,
    VAR_TYPE_INT_SIZED_7 = 7,
    VAR_TYPE_POINTER = 8,
    VAR_TYPE_INT_SIZED_9 = 9,
    VAR_TYPE_EMPTY = 0xffff,
};

// The argument list of the whole game: kernel and GUI events, screen entry, text substitution.
// Receivers read the values by index; out-of-range indexes and items of another type give the
// defaults (0, 0.0, the empty text, true for booleans, null) and are never converted.
class IVarSet {
public:
    virtual int GetInt(int index) const = 0;
    virtual float GetFloat(int index) const = 0;
    // Never null.
    virtual const char* GetString(int index) const = 0;
    // A copy: wide texts start at any byte offset, so they cannot be handed out in place.
    virtual std::u16string GetString2(int index) const = 0;
    virtual bool GetBool(int index) const = 0;
    virtual void* GetPointer(int index) const = 0;
    virtual void SetInt(int index, int value) = 0;
    virtual void SetFloat(int index, float value) = 0;
    virtual void SetString(int index, const char* text) = 0;
    virtual void SetString2(int index, const char16_t* text) = 0;
    virtual void SetBool(int index, bool value) = 0;
    virtual void SetPointer(int index, void* value) = 0;
    virtual void Clear() = 0;
    virtual int Count() const = 0;
    // The item's type code, -1 out of range.
    virtual int GetType(int index) const = 0;
    virtual const uint8_t* GetData() const = 0;
    virtual int GetSize() const = 0;
    // Appends an item header and returns it; the caller writes the value at offset 8, or the
    // text and its NUL at offset 16 for text types.
    virtual uint8_t* AddItem(uint16_t type, int length) = 0;
    virtual ~IVarSet() = default;

    void AddInt(int value);
    void AddFloat(float value);
    // A text longer than an item can hold (65534 bytes) is cut there and the cut is logged.
    void AddString(const char* text);
    void AddBool(bool value);
    void AddPointer(void* value);
};

// Values packed one after the other in a single buffer, which is also the byte form of
// "settings.cfg". Each item is a 16-byte little-endian header {type u16, length u16, 4 unused
// bytes, value 8 bytes} followed, for texts, by `length` text bytes; there is no alignment, so
// every field is read and written with memcpy. The value field of a text item holds the address
// of its own text bytes while in memory.
class CVarSet : public IVarSet {
public:
    static constexpr int kHeaderSize = 16;
    static constexpr int kInlineSize = 256;
    static constexpr int kMaxLength = 0xffff;

    CVarSet();
    ~CVarSet() override;
    CVarSet(const CVarSet&) = delete;
    CVarSet& operator=(const CVarSet&) = delete;

    int GetInt(int index) const override;
    float GetFloat(int index) const override;
    const char* GetString(int index) const override;
    std::u16string GetString2(int index) const override;
    bool GetBool(int index) const override;
    void* GetPointer(int index) const override;
    void SetInt(int index, int value) override;
    void SetFloat(int index, float value) override;
    // A text shorter than the item's length is written in place; a longer one widens the item by
    // its own length and moves every later item.
    void SetString(int index, const char* text) override;
    void SetString2(int index, const char16_t* text) override;
    void SetBool(int index, bool value) override;
    void SetPointer(int index, void* value) override;
    // Keeps the buffer and its capacity for reuse, and makes a set filled by SetData writable.
    void Clear() override;
    int Count() const override { return static_cast<int>(m_items.size()); }
    int GetType(int index) const override;
    const uint8_t* GetData() const override { return m_buffer; }
    int GetSize() const override { return m_used; }
    uint8_t* AddItem(uint16_t type, int length) override;

    // Bytes of the current buffer; it grows by doubling and always keeps one byte free.
    int GetCapacity() const { return m_capacity; }
    // The header of item i, or null when out of range.
    const uint8_t* GetItem(int index) const;

    // Replaces the content with packed bytes. Returns the number of items entered, or -1 when
    // the walk met a type that stored bytes never hold (that item is still entered). The walk
    // ends quietly at a cut item or a text whose NUL is not inside its length. The set is then
    // read-only until Clear: appending to it is a programming error.
    [[nodiscard]] int SetData(const void* bytes, int size);
    // Makes this set a copy of the values of any set; wide texts are dropped, and integer-sized
    // items become ints of value 0.
    void CopyFrom(const IVarSet& source);

    static uint16_t ItemType(const uint8_t* item);
    static uint16_t ItemLength(const uint8_t* item);
    static const char* ItemText(const uint8_t* item);

private:
    const uint8_t* TypedItem(int index, uint16_t type) const;
    uint8_t* TypedItem(int index, uint16_t type);
    void Grow();
    void RelinkTexts(int firstIndex);
    void WidenText(int index, const char* text, size_t textLength);

    std::vector<int> m_items; // offset of every item header, in buffer order
    uint8_t m_inline[kInlineSize]{};
    std::unique_ptr<uint8_t[]> m_heap;
    uint8_t* m_buffer = nullptr;
    int m_capacity = 0;
    int m_used = 0;
    bool m_readOnly = false;
};

// Laid out like an item header; the value is an int, a float or a text that the owner holds as
// a heap copy.
struct VarUnit {
    uint16_t type = VAR_TYPE_EMPTY;
    uint16_t length = 0;
    uint32_t unused = 0;
    union {
        int32_t i;
        float f;
        char* text = nullptr;
    } value;
};

// One typed value: the old and new values handed to property change callbacks.
class CVar {
public:
    CVar() = default;
    explicit CVar(int value) { Set(value); }
    explicit CVar(float value) { Set(value); }
    explicit CVar(const char* text) { Set(text); }
    CVar(const CVar& other);
    CVar& operator=(const CVar& other);
    ~CVar() { Clear(); }

    uint16_t Type() const { return m_unit.type; }
    // Reading a value of another type is a programming error.
    int Int() const;
    float Float() const;
    const char* String() const;

    void Set(int value);
    void Set(float value);
    void Set(const char* text);
    // Frees a held text and empties the value; a value of any other type stays as it is.
    void Clear();

private:
    VarUnit m_unit;
};

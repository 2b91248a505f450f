#pragma once

#include <cstdint>
#include <memory>
#include <string>

// One named value of a property table and its save flag. Kinds use the variant type codes:
// 0, 5, 6 and 7 hold an int, 1 a float, 8 a pointer, and 3 a text in a buffer of twice its
// recorded length, so that most later changes fit in place.
class CPropertyEntry {
public:
    // `initial` points to the starting value (an int, a float, one byte for kind 6, the text for
    // kind 3) or, for kind 8, is the pointer value itself; null gives a zero value, or for a text
    // an empty one with a recorded length of 32.
    CPropertyEntry(const char* name, uint16_t type, const void* initial, int save);

    const std::string& GetName() const { return m_name; }
    uint32_t GetHash() const { return m_hash; }
    // Non-zero: the value is written to "settings.cfg".
    int GetSave() const { return m_save; }
    uint16_t GetType() const { return m_type; }
    // 4 for int-sized kinds, 8 for pointers, the recorded length for texts.
    int GetLength() const { return m_length; }

    // Another kind gives 0, 0.0, the empty text or null.
    int GetInt() const;
    float GetFloat() const;
    const char* GetString() const;
    void* GetPointer() const;

    // Each acts only on its own kind (SetInt on kind 0) and only when the value changes: a float
    // by at least 0.00001, a text by any byte. A null text changes nothing.
    void SetInt(int value);
    void SetFloat(float value);
    void SetString(const char* text);

private:
    bool IsIntSized() const;

    std::string m_name;
    uint32_t m_hash = 0;
    int m_save = 0;
    uint16_t m_type = 0;
    int m_length = 0;
    int32_t m_int = 0;
    float m_float = 0.0f;
    void* m_pointer = nullptr;
    std::unique_ptr<char[]> m_text;
};

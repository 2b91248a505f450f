#pragma once

#include "utility/PropertyEntry.h"
#include "utility/rkNameHashMap.h"

class IVarSet;

// A typed name-to-value table; the kernel's properties live in one. The entries whose save flag
// is set are written to "settings.cfg" as packed (name, kind, value) triples and read back with
// Unpack. Setters notify nobody: change callbacks belong to the kernel.
class CProperty {
public:
    // Returns the entry of that name unchanged when there is one; otherwise creates it (see
    // CPropertyEntry for how `initial` is read).
    CPropertyEntry* Add(const char* name, uint16_t type, const void* initial, int save);
    bool Find(const char* name) const { return GetEntry(name) != nullptr; }
    CPropertyEntry* GetEntry(const char* name) { return m_entries.Find(name); }
    const CPropertyEntry* GetEntry(const char* name) const { return m_entries.Find(name); }
    // -1 for a missing name.
    int Type(const char* name) const;

    // Missing names and other kinds: getters give 0, 0.0 or the empty text, setters do nothing.
    void SetInt(const char* name, int value);
    int GetInt(const char* name) const;
    void SetFloat(const char* name, float value);
    float GetFloat(const char* name) const;
    void SetString(const char* name, const char* text);
    const char* GetString(const char* name) const;

    // Iteration in the table's fixed order, the order in which the kernel saves.
    CPropertyEntry* First() { return m_entries.First(); }
    CPropertyEntry* Next() { return m_entries.Next(); }
    void Clear() { m_entries.Clear(); }
    int Count() const { return m_entries.Count(); }

    // Appends the triple of the named entry (nothing for a missing name). Only int, float and
    // text entries can be packed by name; anything else is a programming error. A null name
    // packs every int, float and text entry in iteration order.
    void Pack(IVarSet& set, const char* name) const;
    // Lays packed triples over the table: defined entries keep their kind and save flag and take
    // the saved value when its kind matches; unknown names become unsaved entries. Returns the
    // number of items read from the bytes.
    int Unpack(const void* bytes, int size);

private:
    static void PackEntry(IVarSet& set, const CPropertyEntry& entry);

    rkNameHashMap<CPropertyEntry> m_entries;
};

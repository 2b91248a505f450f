/*
 * Looks up typed entries by name and converts the table to and from a flat list of packed items.
 * Access goes through GetEntry, and the entry itself refuses a setter of the wrong kind, so most
 * methods here only deal with a missing name. Pack writes three items for each entry and Unpack
 * reads them back in the same order, creating entries it does not find.
 */
#include "utility/Property.h"

#include "utility/Assert.h"
#include "utility/Var.h"

CPropertyEntry* CProperty::Add(const char* name, uint16_t type, const void* initial, int save)
{
    // The existing entry wins even if type, initial value or save flag differ; Unpack relies on
    // this to keep the definitions already made.
    if (CPropertyEntry* existing = m_entries.Find(name))
        return existing;
    return &m_entries.Insert(name, CPropertyEntry(name, type, initial, save));
}

int CProperty::Type(const char* name) const
{
    const CPropertyEntry* entry = GetEntry(name);
    return entry ? entry->GetType() : -1;
}

void CProperty::SetInt(const char* name, int value)
{
    if (CPropertyEntry* entry = GetEntry(name))
        entry->SetInt(value);
}

int CProperty::GetInt(const char* name) const
{
    const CPropertyEntry* entry = GetEntry(name);
    // Stricter than the entry's own GetInt: bool and sized integer entries read as 0 here.
    return entry && entry->GetType() == VAR_TYPE_INT ? entry->GetInt() : 0;
}

void CProperty::SetFloat(const char* name, float value)
{
    if (CPropertyEntry* entry = GetEntry(name))
        entry->SetFloat(value);
}

float CProperty::GetFloat(const char* name) const
{
    const CPropertyEntry* entry = GetEntry(name);
    return entry ? entry->GetFloat() : 0.0f;
}

void CProperty::SetString(const char* name, const char* text)
{
    if (CPropertyEntry* entry = GetEntry(name))
        entry->SetString(text);
}

const char* CProperty::GetString(const char* name) const
{
    const CPropertyEntry* entry = GetEntry(name);
    return entry ? entry->GetString() : "";
}

void CProperty::PackEntry(IVarSet& set, const CPropertyEntry& entry)
{
    // Name, kind, value: Unpack expects them at 3k, 3k + 1 and 3k + 2, so the two must change
    // together.
    set.AddString(entry.GetName().c_str());
    set.AddInt(entry.GetType());
    switch (entry.GetType()) {
    case VAR_TYPE_INT:
        set.AddInt(entry.GetInt());
        break;
    case VAR_TYPE_FLOAT:
        set.AddFloat(entry.GetFloat());
        break;
    case VAR_TYPE_STRING:
        set.AddString(entry.GetString());
        break;
    default:
        RK_ASSERT(false);
    }
}

void CProperty::Pack(IVarSet& set, const char* name) const
{
    if (name) {
        if (const CPropertyEntry* entry = GetEntry(name))
            PackEntry(set, *entry);
        return;
    }
    m_entries.ForEach([&set](const std::string&, const CPropertyEntry& entry) {
        // Other kinds are skipped here, because PackEntry asserts on them.
        const uint16_t type = entry.GetType();
        if (type == VAR_TYPE_INT || type == VAR_TYPE_FLOAT || type == VAR_TYPE_STRING)
            PackEntry(set, entry);
    });
}

int CProperty::Unpack(const void* bytes, int size)
{
    CVarSet set;
    (void)set.SetData(bytes, size); // whatever was entered before any damage is read
    const int count = set.Count();
    for (int k = 0; 3 * k < count; ++k) {
        const char* name = set.GetString(3 * k);
        // An empty name ends the reading, and any triples after it are ignored.
        if (name[0] == '\0')
            break;
        const int type = set.GetInt(3 * k + 1);
        // May return an entry of another kind than the saved one. The switch follows the saved
        // kind, and the entry's setter then ignores the mismatch: a saved int leaves a float entry
        // as it was.
        CPropertyEntry* entry = Add(name, static_cast<uint16_t>(type), nullptr, 0);
        switch (type) {
        case VAR_TYPE_INT:
            entry->SetInt(set.GetInt(3 * k + 2));
            break;
        case VAR_TYPE_FLOAT:
            entry->SetFloat(set.GetFloat(3 * k + 2));
            break;
        case VAR_TYPE_STRING:
            entry->SetString(set.GetString(3 * k + 2));
            break;
        default:
            break;
        }
    }
    // Counts items, not triples: two full triples give 6.
    return count;
}

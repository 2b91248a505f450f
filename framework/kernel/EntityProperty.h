#pragma once

#include "framework/kernel/IEntity.h"

class CProperty;
class CVar;

// The kernel entity "Property": defines the kernel's properties from "global_data.xml" and lays
// the player's saved settings from "settings.cfg" over them; it keeps the dirty flag that
// decides whether "settings.cfg" is written again.
class CEntityProperty : public IEntity {
public:
    // Defines the properties and loads the saved settings. It runs while the kernel is being
    // constructed: it reaches the kernel only through the pointer it is given.
    bool Init(CKernel* kernel) override;
    // Saving is not part of leaving.
    bool Exit(CKernel* kernel) override;

    // Defines one property per item of the file, in document order. False, after logging,
    // when the file is missing or not a definition file; a bad item is logged and skipped.
    [[nodiscard]] bool LoadConfig(const char* fileName);
    // Lays the values of "settings.cfg" over the properties defined to be saved. A missing file
    // changes nothing; a damaged one is used up to the damage; a value out of its setting's range
    // is brought into it (logged).
    void LoadSettings();
    // Writes "settings.cfg" when something changed since the last write. A failed write is
    // logged and the change stays pending, so a later save tries again.
    [[nodiscard]] bool SaveSettings();

    // The typed setter of the player's settings: the value's type must be the property's.
    void SetProperty(const char* name, const CVar& value);
    // Bit (bit mod 32) of an int property.
    void SetPropertyBit(const char* name, int bit, bool on);
    bool TestPropertyBit(const char* name, int bit);

    // A property changed through the kernel: a saved one makes the settings dirty.
    void MarkChanged(const char* name);
    bool IsDirty() const { return m_dirty; }

private:
    CProperty& Properties() const;
    void DefineProperty(const char* name, const char* type, const char* value, bool save);
    // The value read for the setting, brought into its range.
    int InRange(const char* name, int value);

    bool m_dirty = false;
};

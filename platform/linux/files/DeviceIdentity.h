#pragma once

#include <string>

// The device's identity on Linux. The platform's keychain item is a file in the documents folder,
// "device.uuid", readable by its owner alone and written atomically, so the identity travels with
// the saves: a documents folder copied to another machine keeps its progress.

// The device identifier: a text that stays the same on this machine (a digest of its machine id;
// a fresh UUID when the machine has none).
bool GetDeviceUDID(std::string& out);
// The kept UUID, true; false with a fresh UUID (not kept) when none is kept yet.
bool LoadKeychainUUID(std::string& out);
// Keeps the UUID; false (logged) when it cannot be written or is no UUID text.
[[nodiscard]] bool SaveKeychainUUID(const std::string& uuid);
// A new 36-character UUID text.
[[nodiscard]] bool CreateUUIDString(std::string& out);
// A hash of the device identifier.
unsigned GetDeviceUDIDHash();
// A hash of the device identifier and the documents folder: several games on one desktop, each
// with its own documents folder, are told apart by it.
unsigned GetDocumentsIdentityHash();

// This device's id for the saves: the kept UUID, else the device identifier, which is then kept.
std::string GetDeviceUUID();

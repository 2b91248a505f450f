#pragma once

#include "framework/online/purchase/IAPOrder.h"

#include <cstddef>
#include <cstdint>
#include <string>

// "prd.sav": the orders kept across runs, in the headquarters' envelope with a salt of its own.
// The record names the machine (device id and UUID) it was written on; a record of another
// machine is refused, since its paid orders were paid for that machine's account.
class CPurchaseRecordFile {
public:
    static constexpr const char* FILE_NAME = "prd.sav";

    struct Machine {
        std::string deviceId;
        std::string uuid;
    };

    enum class LoadResult {
        Loaded,
        Missing,
        // Damaged, of another format, or of another machine: moved aside (never lost), nothing loaded.
        Refused,
    };

    // path: "prd.sav" in the writable folder.
    CPurchaseRecordFile(const std::string& path, Machine machine);

    // Orders in state created are not kept; when pending orders are not kept, only finished ones
    // are. False (logged) when the file could not be written: the old one then stands.
    [[nodiscard]] bool Save(const IAPOrderList& orders, bool keepPending) const;
    // On Loaded the list is replaced by the stored orders; otherwise it stays as it was.
    LoadResult Load(IAPOrderList& orders) const;

    // The same checks over bytes in memory (the fuzz target's entry); reason says why it was refused.
    LoadResult Parse(const uint8_t* bytes, size_t size, IAPOrderList& orders, std::string& reason) const;
    // The bytes Save writes; empty when the record cannot be serialised.
    std::string Seal(const IAPOrderList& orders, bool keepPending) const;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    Machine m_machine;
};

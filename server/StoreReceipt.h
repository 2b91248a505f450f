#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

typedef struct evp_pkey_st EVP_PKEY;

// What a store receipt says: one paid transaction of one product at one price.
struct StoreReceipt {
    std::string transactionId;
    std::string productId;
    int64_t priceCents = 0;
    int64_t purchasedAt = 0;
};

// A store key (Ed25519) read from a PEM file; freed with the object.
class CStoreKey {
public:
    // Null, with the failure logged, when the file holds no key of the kind asked for.
    static std::unique_ptr<CStoreKey> LoadPrivate(const std::string& path);
    static std::unique_ptr<CStoreKey> LoadPublic(const std::string& path);
    ~CStoreKey();
    CStoreKey(const CStoreKey&) = delete;
    CStoreKey& operator=(const CStoreKey&) = delete;

    // The receipt as it travels: base64 of its fields, a dot, base64 of the signature. Empty when
    // signing failed or a field cannot be carried (a line break).
    std::string Sign(const StoreReceipt& receipt) const;
    // The receipt's fields when the text is a receipt this key's pair signed; nothing otherwise.
    std::optional<StoreReceipt> Verify(const std::string& text) const;

private:
    explicit CStoreKey(EVP_PKEY* key) : m_key(key) {}
    EVP_PKEY* m_key = nullptr;
};

#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// One product the store sells, as the pay settings describe it.
struct StoreProduct {
    int32_t itemId = 0;
    std::string productId;
    // The price in cents of a dollar: receipts carry it, so no rounding of text prices is compared.
    int64_t priceCents = 0;
    int32_t medals = 0;
    // Medals alone: no general and no items come with them (what the game's medal log counts).
    bool medalsOnly = false;
    bool oneTimePack = false;

    // Used up when bought: a store restores every other product.
    bool Consumable() const { return medalsOnly && medals > 0; }
};

// The products the store sells: the rows of the pay-settings table (data/json/PaySettings.json)
// that have a store product id and are sold for money. A table that does not read is refused whole.
class CStoreCatalogue {
public:
    [[nodiscard]] bool Load(const std::string& path, const std::string& productPrefix);
    [[nodiscard]] bool Parse(const std::string& json, const std::string& productPrefix, const std::string& origin);

    std::optional<StoreProduct> FindItem(int32_t itemId) const;
    std::optional<StoreProduct> FindProduct(const std::string& productId) const;
    size_t Size() const { return m_products.size(); }

private:
    std::map<int32_t, StoreProduct> m_products;
};

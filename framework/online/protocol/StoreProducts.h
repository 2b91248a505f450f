#pragma once

#include <string>
#include <string_view>

namespace OnlineProtocol {

// The store product id of a sellable item: the deployment's prefix and the item's fixed suffix.
// Empty for an item the store does not sell. The game registers these ids with the store and the
// server checks an order's product against them, so both read this one table.
[[nodiscard]] std::string_view StoreProductSuffix(int itemId);
[[nodiscard]] std::string StoreProductId(std::string_view prefix, int itemId);

// The item ids the store sells, in the order the store registers them.
inline constexpr int kStoreItemIds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 16};

// The one-time packs: each is sold once per player.
inline constexpr bool IsOneTimePack(int itemId) { return itemId == 15 || itemId == 16; }

} // namespace OnlineProtocol

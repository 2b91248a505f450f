/*
 * Maps item ids to store product ids through one fixed table, where ids outside it, such as 12 to
 * 14, have no suffix.
 */
#include "framework/online/protocol/StoreProducts.h"

namespace OnlineProtocol {

std::string_view StoreProductSuffix(int itemId)
{
    switch (itemId) {
    case 1: return "iapgeneral1";
    case 2: return "iapgeneral2";
    case 3: return "iapgeneral3";
    case 4: return "iapmedals1";
    case 5: return "iapmedals2";
    case 6: return "iapmedals3";
    case 7: return "iapmedals4";
    case 8: return "iapslot1";
    case 9: return "iapslot2";
    case 10: return "iapslot3";
    case 11: return "iapslot4";
    case 15: return "iappack1";
    case 16: return "iappack2";
    default: return {};
    }
}

std::string StoreProductId(std::string_view prefix, int itemId)
{
    const std::string_view suffix = StoreProductSuffix(itemId);
    // Without this test an unsold item would yield the bare prefix, which looks like an id; item 4
    // yields the prefix followed by "iapmedals1".
    if (suffix.empty())
        return std::string();
    return std::string(prefix).append(suffix);
}

} // namespace OnlineProtocol

/*
 * Turns a JSON array of product rows into a map keyed by item id, keeping the rows that have a
 * store product id and no gold price. Loading reads the file and passes its text to the parser,
 * which validates and converts row by row and replaces the current products only at the end. The
 * lookups return copies, so callers hold nothing that a later load could invalidate.
 */
#include "server/StoreCatalogue.h"

#include "framework/online/protocol/StoreProducts.h"
#include "utility/Log.h"

#include <rapidjson/document.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// A missing member counts as 0, but one that is present must be a 32-bit integer: "5" in quotes or
// 5.0 makes the row invalid.
bool ReadInt(const rapidjson::Value& row, const char* name, int32_t& value)
{
    const auto found = row.FindMember(name);
    if (found == row.MemberEnd()) {
        value = 0;
        return true;
    }
    if (!found->value.IsInt())
        return false;
    value = found->value.GetInt();
    return true;
}

} // namespace

bool CStoreCatalogue::Load(const std::string& path, const std::string& productPrefix)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (!file || text.str().empty()) {
        LogError("server: cannot read the store's products from %s", path.c_str());
        return false;
    }
    return Parse(text.str(), productPrefix, path);
}

bool CStoreCatalogue::Parse(const std::string& json, const std::string& productPrefix, const std::string& origin)
{
    rapidjson::Document document;
    document.Parse(json.data(), json.size());
    if (document.HasParseError() || !document.IsArray()) {
        LogError("server: %s is no table of products", origin.c_str());
        return false;
    }
    // Filled aside and moved in at the end, so a refused table leaves the earlier products in
    // place.
    std::map<int32_t, StoreProduct> products;
    for (rapidjson::SizeType index = 0; index < document.Size(); ++index) {
        const rapidjson::Value& row = document[index];
        StoreProduct product;
        int32_t costGold = 0;
        int32_t prizeGeneral = 0;
        const auto dollars = row.IsObject() ? row.FindMember("Dollars") : row.MemberEnd();
        const auto items = row.IsObject() ? row.FindMember("PrizeItems") : row.MemberEnd();
        // Dollars is required even in rows sold for gold, because this check comes before they are
        // skipped. Its upper bound keeps the conversion to cents well within range.
        const bool valid = row.IsObject() && ReadInt(row, "Id", product.itemId) && ReadInt(row, "CostGold", costGold) &&
                           ReadInt(row, "Medals", product.medals) && ReadInt(row, "PrizeGeneralId", prizeGeneral) &&
                           dollars != row.MemberEnd() && dollars->value.IsNumber() && dollars->value.GetDouble() >= 0 &&
                           dollars->value.GetDouble() < 1e6 && (items == row.MemberEnd() || items->value.IsArray());
        if (!valid) {
            LogError("server: %s: product row %u does not read", origin.c_str(), unsigned(index + 1));
            return false;
        }
        product.productId = OnlineProtocol::StoreProductId(productPrefix, product.itemId);
        // Products sold for gold never reach the store.
        if (product.productId.empty() || costGold > 0)
            continue;
        // Rounds because the product can fall just below the whole cent: 19.99 * 100 gives
        // 1998.9999999999998, which truncation would turn into 1998 instead of 1999.
        product.priceCents = std::llround(dollars->value.GetDouble() * 100);
        // The medal count is not looked at here. A row with no general, no items and 0 medals sets
        // this flag too, and Consumable then tells it apart.
        product.medalsOnly = prizeGeneral < 1 && (items == row.MemberEnd() || items->value.Empty());
        product.oneTimePack = OnlineProtocol::IsOneTimePack(product.itemId);
        // Only rows that got this far are compared, so an id listed once for gold and once for
        // dollars is no duplicate.
        if (!products.emplace(product.itemId, product).second) {
            LogError("server: %s: product %d is listed twice", origin.c_str(), product.itemId);
            return false;
        }
    }
    m_products = std::move(products);
    return true;
}

std::optional<StoreProduct> CStoreCatalogue::FindItem(int32_t itemId) const
{
    const auto found = m_products.find(itemId);
    if (found == m_products.end())
        return std::nullopt;
    return found->second;
}

std::optional<StoreProduct> CStoreCatalogue::FindProduct(const std::string& productId) const
{
    // The map is ordered by item id, so finding a store product id takes a scan; the match is
    // exact.
    for (const auto& [itemId, product] : m_products) {
        if (product.productId == productId)
            return product;
    }
    return std::nullopt;
}

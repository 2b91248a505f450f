#pragma once

#include <map>
#include <set>
#include <vector>

struct GeneralSetting;

// The generals the shop offers, a tab for each army type (1 to 4), each tab in the shop's order.
class CGeneralShopCatalogue {
public:
    static constexpr int TAB_COUNT = 4;

    // A general the corps owns is not offered; one offered by two sources is listed once.
    void Offer(const GeneralSetting* general, bool owned);
    // Puts every tab in the shop's order; tabs without generals are there, empty.
    void Sort();
    // The tab's generals in the shop's order; empty for a tab without any.
    const std::vector<const GeneralSetting*>& GetSorted(int tab) const;

private:
    std::map<int, std::vector<const GeneralSetting*>> m_tabs;
    std::set<int> m_listed;
};

// The shop's order: ascending quality, then the dearer in medals first, then the higher id first.
bool ComesFirstInShop(const GeneralSetting& a, const GeneralSetting& b);
// The entries as the pages show them: eight a page, the last page padded with nulls, placed where
// the paged repeater shows each position (PagedItemIndex).
std::vector<const GeneralSetting*> PagedForDisplay(const std::vector<const GeneralSetting*>& sorted);

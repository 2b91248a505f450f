/*
 * Gathers generals into tabs and orders them for a paged shop. Offer every candidate first, then
 * call Sort; a general offered later sits at the end of its tab until Sort runs again.
 */
#include "framework/scenes/headquarters/GeneralShopCatalogue.h"

#include "framework/data/GeneralRecords.h"
#include "framework/scenes/headquarters/PageSwiper.h"

#include <algorithm>
#include <tuple>

void CGeneralShopCatalogue::Offer(const GeneralSetting* general, bool owned)
{
    if (!general || owned || !m_listed.insert(general->id).second)
        return;
    m_tabs[general->armyType].push_back(general);
}

void CGeneralShopCatalogue::Sort()
{
    for (int tab = 1; tab <= TAB_COUNT; ++tab) {
        std::vector<const GeneralSetting*>& list = m_tabs[tab];
        std::stable_sort(list.begin(), list.end(),
                         [](const GeneralSetting* a, const GeneralSetting* b) { return ComesFirstInShop(*a, *b); });
    }
}

const std::vector<const GeneralSetting*>& CGeneralShopCatalogue::GetSorted(int tab) const
{
    // Static, so the returned reference stays valid after the call.
    static const std::vector<const GeneralSetting*> kNone;
    const auto found = m_tabs.find(tab);
    return found == m_tabs.end() ? kNone : found->second;
}

bool ComesFirstInShop(const GeneralSetting& a, const GeneralSetting& b)
{
    // Negation reverses the order of a field: at equal quality, 300 medals come before 200 because
    // -300 is less than -200.
    return std::make_tuple(a.quality, -a.costMedals, -a.id) < std::make_tuple(b.quality, -b.costMedals, -b.id);
}

std::vector<const GeneralSetting*> PagedForDisplay(const std::vector<const GeneralSetting*>& sorted)
{
    const int pages = PagesFor(int(sorted.size()));
    // Ten generals on two pages give 16 places, six of which stay null.
    std::vector<const GeneralSetting*> shown(size_t(pages) * 8, nullptr);
    for (int i = 0; i < int(sorted.size()); ++i)
        shown[size_t(PagedItemIndex(i, pages))] = sorted[size_t(i)];
    return shown;
}

#pragma once

#include "gui/elements/Element.h"
#include "utility/RapidXml.h"

#include <vector>

// One item of a repeater: a fresh copy of the repeater's layout children.
class CRepeaterItem final : public CElement {
public:
    CRepeaterItem();
    int GetIndex() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    // Its cell of the grid; only a change makes it measure and arrange again.
    void Place(float width, float height, const GuiThickness& margin);

private:
    int m_index = 0;
};

// Makes any number of items from its own layout children and lays them out as a grid of equal
// cells, row by row. It owns its items as child elements.
class CRepeater final : public CElement {
public:
    CRepeater();

    void Init(const CXmlNode& node) override;
    void EndDraw() override;
    // The layout children are the items' template, not children of the repeater.
    void OnCreateChildren(const CXmlNode& /*node*/) override {}
    void ArrangeOverride(GuiSize& size) override;

    // Destroys every child element and makes count items, indexes 0..count-1.
    void SetItemCount(int count);
    // Appends count items; the first new one, or null when count is 0.
    CRepeaterItem* AddItems(int count);
    CRepeaterItem* GetItem(int index) const;
    // Destroys the item and renumbers the ones after it.
    void RemoveItem(int index);
    void SetItemWidth(float width);
    // The layout's (or last set) item width; kSizeUnset when the items take the repeater's width.
    float GetItemWidth() const { return m_itemWidth; }
    void ApplyTemplate(CRepeaterItem* item);
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // The layout's item height; kSizeUnset when the items take the repeater's height.
    float GetItemHeight() const { return m_itemHeight; }

private:
    CRepeaterItem* MakeItem(int index);

    float m_itemHeight = kSizeUnset;
    float m_itemWidth = kSizeUnset;
    bool m_reverseRender = false;
    std::vector<CRepeaterItem*> m_items;
    CXmlNode m_template;
    float m_border = 0;
};

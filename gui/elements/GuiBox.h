#pragma once

#include "gui/elements/Element.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class rkSprite;
class rkText;

enum GuiBoxItemKind : int {
    GUI_BOX_TEXT = 1,
    GUI_BOX_IMAGE = 2,
    GUI_BOX_REGION = 3,
};

// A tap region's flags, and an image item's.
enum GuiBoxItemFlag : int {
    GUI_BOX_ACTIVE = 1,
    GUI_BOX_CLICKABLE = 2,
    GUI_BOX_GRAY = 4,
};

// (user data, the box's tag, the item's index)
using GuiBoxCallback = std::function<void(void*, int, int)>;

struct GuiBoxItem {
    GuiBoxItem();
    ~GuiBoxItem();

    int kind = GUI_BOX_TEXT;
    // Relative to the box, screen units.
    GuiRect rect;
    float scale = 1.0f;
    int flags = 0;
    void* userData = nullptr;
    GuiBoxCallback callback;
    int drawMode = GUI_DRAW_PLAIN;
    std::unique_ptr<rkText> text;
    rkSprite* sprite = nullptr;
};

// A light element that draws a flat list of texts, pictures and invisible tap regions itself, all
// scaled together by its draw scale: the content of a slide list's unit. Its items sit at
// (origin + item offset x draw scale), the origin being its position under its parent's screen
// corner; drawing and tapping use that one rule.
class CGuiBox : public CElement {
public:
    CGuiBox();
    ~CGuiBox() override;

    void SetAlpha(float alpha) override;
    // Every item takes the colour; the box's own colour stays.
    void SetColor(uint32_t color) override;
    void Draw() override;

    using CElement::SetScale;
    void SetScale(float scale) { m_drawScale = scale; }
    float GetDrawScale() const { return m_drawScale; }

    // Rectangles in layout units. Each returns the item's index. Align: 1 left, 2 right, 5 centre.
    int AddText(const std::string& font, const std::string& text, const GuiRect& rect, int align, bool localise);
    int AddImage(const std::string& image, const GuiRect& rect, int drawMode);
    int AddButton(const GuiRect& rect, void* userData, GuiBoxCallback callback, bool clickable);
    // An index outside the list is ignored.
    void SetItemColor(int item, uint32_t color);
    // Offers a tap at a screen point to the regions, the last added first; true when a callback ran.
    bool ClickAt(float x, float y);
    void Clear();

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const GuiBoxItem& GetItem(int index) const { return *m_items[static_cast<size_t>(index)]; }
    // The screen point the items are placed from.
    void GetOrigin(float& x, float& y) const;
    // The element whose screen corner the box is placed from when its owner keeps it out of the
    // tree (a slide list's units); its parent otherwise.
    void SetAnchor(const CElement* anchor) { m_anchor = anchor; }

private:
    GuiBoxItem& NewItem(int kind, const GuiRect& layoutRect);

    std::vector<std::unique_ptr<GuiBoxItem>> m_items;
    const CElement* m_anchor = nullptr;
    float m_drawScale = 1.0f;
};

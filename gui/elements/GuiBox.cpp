/*
 * Keeps a flat list of texts, pictures and tap regions and draws and hit-tests it without child
 * elements. The Add methods convert layout units to screen units once, through NewItem; Draw and
 * ClickAt then apply the draw scale afresh to the stored rectangles, starting from GetOrigin. An
 * item is known by its index, which stays valid until Clear. Draw goes through the list forwards
 * and ClickAt backwards, so the region on top gets the tap.
 */
#include "gui/elements/GuiBox.h"

#include "core/graphics/rkSprite.h"
#include "core/text/rkText.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/ImageSprites.h"

// Defined here, like the destructor, because the header only declares rkText and the unique_ptr
// needs the full type to delete it.
GuiBoxItem::GuiBoxItem() = default;

GuiBoxItem::~GuiBoxItem()
{
    // Gives back what AddImage took with TakeImageSprite; the sprite is a plain pointer, so
    // nothing else returns it. It is null for texts and regions.
    ReturnImageSprite(sprite);
}

CGuiBox::CGuiBox()
{
    m_className = "GuiBox";
}

CGuiBox::~CGuiBox() = default;

// At UI scale 0.5 a layout x of 40 is stored as 20. Items are held by pointer, so the returned
// reference survives later growth of the list.
GuiBoxItem& CGuiBox::NewItem(int kind, const GuiRect& layoutRect)
{
    const float uiScale = CGuiManager::GetUIScale();
    auto item = std::make_unique<GuiBoxItem>();
    item->kind = kind;
    item->rect = {layoutRect.x * uiScale, layoutRect.y * uiScale, layoutRect.w * uiScale, layoutRect.h * uiScale};
    m_items.push_back(std::move(item));
    return *m_items.back();
}

int CGuiBox::AddText(const std::string& font, const std::string& text, const GuiRect& rect, int align, bool localise)
{
    GuiBoxItem& item = NewItem(GUI_BOX_TEXT, rect);
    item.text = std::make_unique<rkText>();
    item.text->SetFont(font);
    // Only our own table's texts may colour themselves; a text given as it is (a name) is literal.
    item.text->SetMarkupParsed(localise);
    item.text->SetSpacing(0, -5 * CGuiManager::GetUIScale());
    // Font, markup and spacing are set before this, and the height is read after it, because the
    // wrapped text's height decides the vertical position below.
    item.text->SetTextWrapped((localise ? CGuiManager::LookupText(text) : text).c_str(), item.rect.w);
    // From here rect.x is the point the text is aligned to, not always its left edge: with x 10
    // and width 100 it becomes 110 for right and 60 for centre. Other values pass through as the
    // text's own flags.
    switch (align) {
    case 1:
        item.flags = kTextAlignLeft;
        break;
    case 2:
        item.rect.x += item.rect.w;
        item.flags = kTextAlignRight;
        break;
    case 5:
        item.rect.x += item.rect.w / 2;
        item.flags = kTextAlignCenter;
        break;
    default:
        item.flags = align;
        break;
    }
    item.rect.y += (item.rect.h - item.text->GetHeight()) / 2;
    return GetItemCount() - 1;
}

int CGuiBox::AddImage(const std::string& image, const GuiRect& rect, int drawMode)
{
    GuiBoxItem& item = NewItem(GUI_BOX_IMAGE, rect);
    item.drawMode = drawMode;
    item.sprite = TakeImageSprite(image, drawMode);
    return GetItemCount() - 1;
}

int CGuiBox::AddButton(const GuiRect& rect, void* userData, GuiBoxCallback callback, bool clickable)
{
    GuiBoxItem& item = NewItem(GUI_BOX_REGION, rect);
    // A region that is active but not clickable is passed over by ClickAt, so the tap can still
    // reach a region below it.
    item.flags = clickable ? GUI_BOX_ACTIVE | GUI_BOX_CLICKABLE : GUI_BOX_ACTIVE;
    item.userData = userData;
    item.callback = std::move(callback);
    return GetItemCount() - 1;
}

void CGuiBox::SetItemColor(int item, uint32_t color)
{
    if (item < 0 || item >= GetItemCount())
        return;
    GuiBoxItem& target = *m_items[static_cast<size_t>(item)];
    if (target.sprite)
        target.sprite->SetVertexColor(color, -1);
    else if (target.text)
        target.text->SetColor(color);
}

void CGuiBox::SetColor(uint32_t color)
{
    // Reaches the items present now; NewItem does not hand the colour on to later ones.
    for (const auto& item : m_items) {
        if (item->sprite)
            item->sprite->SetVertexColor(color, -1);
        if (item->text)
            item->text->SetColor(color);
    }
}

void CGuiBox::SetAlpha(float alpha)
{
    // Called first because the items take m_alpha as the base leaves it, not the argument.
    CElement::SetAlpha(alpha);
    for (const auto& item : m_items) {
        if (item->sprite)
            item->sprite->SetAlpha(-1, m_alpha);
        if (item->text)
            item->text->SetAlpha(m_alpha);
    }
}

void CGuiBox::GetOrigin(float& x, float& y) const
{
    const float uiScale = CGuiManager::GetUIScale();
    x = GetX() * uiScale;
    y = GetY() * uiScale;
    // An anchor wins over the parent; with neither, the box's own position is the screen point. At
    // UI scale 0.5, x 30 under a corner at 100 gives 115.
    if (const CElement* anchor = m_anchor ? m_anchor : m_parent) {
        x += anchor->GetScreenRectangle().x;
        y += anchor->GetScreenRectangle().y;
    }
}

void CGuiBox::Draw()
{
    float originX = 0;
    float originY = 0;
    GetOrigin(originX, originY);
    const float s = m_drawScale;
    const float uiScale = CGuiManager::GetUIScale();
    for (const auto& item : m_items) {
        const float x = originX + item->rect.x * s;
        const float y = originY + item->rect.y * s;
        if (item->kind == GUI_BOX_TEXT) {
            item->text->DrawScaled(item->flags, x, y, s);
        } else if (item->kind == GUI_BOX_IMAGE && item->sprite && item->sprite->GetTexture()) {
            rkSprite& sprite = *item->sprite;
            // Set on each draw because it follows the item's flags, which may change between
            // frames.
            sprite.SetGray((item->flags & GUI_BOX_GRAY) != 0);
            // One nonzero side is enough to take this path, which uses the rectangle as it is and
            // ignores the item's own scale.
            if (item->rect.w != 0 || item->rect.h != 0) {
                sprite.DrawNineSlice(NineSliceModeOf(item->drawMode), x, y, item->rect.w * s, item->rect.h * s);
                continue;
            }
            // A picture without a size keeps its own; a negative offset centres it in the box.
            const float boxW = IsSizeUnset(m_width) ? 0 : m_width * uiScale;
            const float boxH = IsSizeUnset(m_height) ? 0 : m_height * uiScale;
            // A box 100 wide and a picture 60 wide give 20. An unset box width counts as 0 and
            // gives -30, which centres the picture on the origin.
            const float left = item->rect.x < 0 ? (boxW - sprite.GetSourceWidth()) / 2 : item->rect.x;
            const float top = item->rect.y < 0 ? (boxH - sprite.GetSourceHeight()) / 2 : item->rect.y;
            const float scale = s * item->scale;
            sprite.DrawStretched(originX + left * s, originY + top * s, sprite.GetSourceWidth() * scale,
                                 sprite.GetSourceHeight() * scale);
        }
    }
}

bool CGuiBox::ClickAt(float x, float y)
{
    float originX = 0;
    float originY = 0;
    GetOrigin(originX, originY);
    // The point is cut to whole units before the test.
    const float px = static_cast<float>(static_cast<int>(x));
    const float py = static_cast<float>(static_cast<int>(y));
    const float s = m_drawScale;
    for (int index = GetItemCount() - 1; index >= 0; --index) {
        const GuiBoxItem& item = *m_items[static_cast<size_t>(index)];
        if (item.kind != GUI_BOX_REGION || (item.flags & (GUI_BOX_ACTIVE | GUI_BOX_CLICKABLE)) !=
                                                   (GUI_BOX_ACTIVE | GUI_BOX_CLICKABLE))
            continue;
        const float left = originX + item.rect.x * s;
        const float top = originY + item.rect.y * s;
        // Left and top edges belong to the region, right and bottom do not, so neighbours never
        // both match: left 10 and width 20 take 10 to 29. A hit ends the search with true even
        // when the region has no callback.
        if (px >= left && px < left + item.rect.w * s && py >= top && py < top + item.rect.h * s) {
            if (item.callback)
                item.callback(item.userData, m_tag, index);
            return true;
        }
    }
    return false;
}

void CGuiBox::Clear()
{
    // Destroying the items returns their sprites; indices start again at 0.
    m_items.clear();
    RemoveAllChildren();
}

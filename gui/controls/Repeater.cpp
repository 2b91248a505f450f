/*
 * Fills itself with items built from one layout template and places them in a grid. m_items keeps
 * them in index order for lookup, while the child list owns them and decides the drawing order, so
 * both must change together. Adding, removing or resizing items invalidates the measure; the
 * arrange then works out columns and rows, gives each item its cell and grows the repeater to the
 * grid where its own size is unset.
 */
#include "gui/controls/Repeater.h"

#include "core/graphics/rkGraphics.h"
#include "gui/layout/GuiCreatorBase.h"
#include "gui/elements/GuiManager.h"
#include "gui/layout/LayoutNode.h"
#include "utility/Assert.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kBorderColor = 0xFF0000FFu;
constexpr int kBorderBlendMode = 2;

// Integer division that gives 0 for a division by zero.
int DivideOrZero(int a, int b)
{
    return b == 0 ? 0 : a / b;
}

int RemainderOrZero(int a, int b)
{
    return b == 0 ? 0 : a % b;
}

// Whole layout units; an unbounded side (a scrolling axis) counts as none.
int WholeUnits(float size)
{
    return std::isfinite(size) ? static_cast<int>(size) : 0;
}

} // namespace

CRepeaterItem::CRepeaterItem()
{
    m_className = "RepeaterItem";
}

void CRepeaterItem::Place(float width, float height, const GuiThickness& margin)
{
    // Exact comparison works because cells are computed from whole units: the same grid gives the
    // same floats again.
    if (width == m_width && height == m_height && margin.left == m_margin.left && margin.top == m_margin.top &&
        margin.right == m_margin.right && margin.bottom == m_margin.bottom)
        return;
    m_width = width;
    m_height = height;
    m_margin = margin;
    // Only this item lays out again: its repeater is arranging it right now.
    m_measureDirty = true;
    m_arrangeDirty = true;
}

CRepeater::CRepeater()
{
    m_className = "Repeater";
}

void CRepeater::Init(const CXmlNode& node)
{
    CElement::Init(node);
    m_itemWidth = node.GetFloat("itemwidth", kSizeUnset);
    m_itemHeight = node.GetFloat("itemheight", kSizeUnset);
    m_reverseRender = node.GetBool("reverserender", false);
    m_border = node.GetFloat("border", 0);
    // Kept before the first MakeItem, which copies the template's children into the item.
    m_template = node;
    const int count = node.GetInt("itemcount", 0);
    for (int i = 0; i < count; ++i)
        MakeItem(i);
}

// The callers here pass the end of the list, so no later item needs a new number; an insertion in
// the middle would have to renumber the ones after it.
CRepeaterItem* CRepeater::MakeItem(int index)
{
    auto* item = new CRepeaterItem();
    m_items.insert(m_items.begin() + index, item);
    item->SetIndex(index);
    // The child list draws from its end: by default a later item draws over an earlier one.
    AddChild(item, m_reverseRender);
    ApplyTemplate(item);
    return item;
}

void CRepeater::ApplyTemplate(CRepeaterItem* item)
{
    // Without a template the item stays empty. Otherwise the repeater node's override is combined
    // with each child before the factory builds it.
    if (m_template.IsNull())
        return;
    CGuiCreatorBase* factory = CGuiManager::Instance()->GetFactory();
    RK_ASSERT(factory != nullptr);
    const CXmlNode instance = m_template.GetOverride();
    for (CXmlNode child = FirstElementChild(m_template); !child.IsNull(); child = NextElementSibling(child))
        factory->AddElement(WithOverrideFrom(instance, child), item);
}

void CRepeater::SetItemCount(int count)
{
    RK_ASSERT(count >= 0);
    // The list is emptied first, so that it holds no pointers to items that are being destroyed.
    m_items.clear();
    RemoveAllChildren();
    InvalidateMeasure();
    for (int i = 0; i < count; ++i)
        MakeItem(i);
}

CRepeaterItem* CRepeater::AddItems(int count)
{
    InvalidateMeasure();
    CRepeaterItem* first = nullptr;
    for (int i = 0; i < count; ++i) {
        CRepeaterItem* item = MakeItem(GetItemCount());
        if (!first)
            first = item;
    }
    return first;
}

CRepeaterItem* CRepeater::GetItem(int index) const
{
    RK_ASSERT(index >= 0 && static_cast<size_t>(index) < m_items.size());
    return m_items[static_cast<size_t>(index)];
}

void CRepeater::RemoveItem(int index)
{
    CRepeaterItem* item = GetItem(index);
    // The item leaves the list and the rest are renumbered before it is destroyed, so the list
    // stays valid throughout. Removing index 1 of 4 turns the old 2 and 3 into 1 and 2.
    m_items.erase(m_items.begin() + index);
    for (size_t i = static_cast<size_t>(index); i < m_items.size(); ++i)
        m_items[i]->SetIndex(static_cast<int>(i));
    // Nobody keeps a removed item: it goes with its content (and the actions bound to it).
    DestroyChild(item);
    InvalidateMeasure();
}

void CRepeater::SetItemWidth(float width)
{
    RK_ASSERT(width >= 0 && !IsSizeUnset(width));
    m_itemWidth = width;
    InvalidateMeasure();
}

void CRepeater::ArrangeOverride(GuiSize& size)
{
    const int w = WholeUnits(IsSizeUnset(m_width) ? size.w : m_width);
    const int h = WholeUnits(IsSizeUnset(m_height) ? size.h : m_height);
    const int itemW = IsSizeUnset(m_itemWidth) ? w : WholeUnits(m_itemWidth);
    const int itemH = IsSizeUnset(m_itemHeight) ? h : WholeUnits(m_itemHeight);
    const int n = GetItemCount();
    // The default is a single row, used when an item width is set but neither case below applies.
    int columns = n;
    int rows = 1;
    if (IsSizeUnset(m_itemWidth) || (!IsSizeUnset(m_itemHeight) && !IsSizeUnset(m_width))) {
        // As many columns as fit the width (one without an item width), as many rows as needed.
        columns = DivideOrZero(std::max(itemW, w), itemW);
        rows = DivideOrZero(n - 1, columns) + 1;
    } else if (!IsSizeUnset(m_itemHeight) && !IsSizeUnset(m_height)) {
        // As many rows as fit the height, as many columns as needed.
        rows = DivideOrZero(std::max(itemH, h), itemH);
        columns = DivideOrZero(n - 1, rows) + 1;
    }
    for (int i = 0; i < n; ++i) {
        // The cell's position is passed as a left and top margin. With 3 columns of 100 x 50, item
        // 4 lands in column 1, row 1, at 100, 50.
        const GuiThickness cell{static_cast<float>(RemainderOrZero(i, columns) * itemW),
                                static_cast<float>(DivideOrZero(i, columns) * itemH), 0, 0};
        m_items[static_cast<size_t>(i)]->Place(static_cast<float>(itemW), static_cast<float>(itemH), cell);
        m_items[static_cast<size_t>(i)]->Measure(size);
    }
    CElement::ArrangeOverride(size);
    // An unset width grows only with a set item width; otherwise the items took their width from
    // the repeater.
    if (IsSizeUnset(m_width) && !IsSizeUnset(m_itemWidth))
        size.w = static_cast<float>(columns * itemW);
    if (IsSizeUnset(m_height))
        size.h = static_cast<float>(rows * itemH);
}

void CRepeater::EndDraw()
{
    if (m_border <= 0)
        return;
    rkGraphics& graphics = rkGraphics::GetInstance();
    graphics.SetBlendMode(kBorderBlendMode);
    graphics.SetLineWidth(m_border * CGuiManager::GetUIScale());
    graphics.DrawRect(kBorderColor, m_screen.x, m_screen.y, m_screen.w, m_screen.h);
}

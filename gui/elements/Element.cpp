/*
 * Implements the element tree: ownership, event routing, layout, drawing and updates. Measure
 * works out desired sizes, Arrange places elements in their parents' slots, and UpdateTransform
 * turns the places into the rectangles that clipping and hit tests read, so the passes have to run
 * in that order. Setters that affect layout mark the element and its ancestors dirty, and the next
 * pass recomputes only what is dirty or gets different input. Offsets set by code are kept apart
 * from arranged positions and take effect at the next UpdateTransform.
 */
#include "gui/elements/Element.h"

#include "core/graphics/rkGraphics.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/layout/GuiCreatorBase.h"
#include "gui/elements/GuiManager.h"
#include "gui/layout/LayoutNode.h"
#include "gui/layout/LayoutValues.h"
#include "utility/Assert.h"
#include "utility/RapidXml.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

float Limit(float value, float low, float high)
{
    // The low bound is applied last, so it wins when the bounds cross.
    return std::max(low, std::min(high, value));
}

bool SameBits(float a, float b)
{
    // Sizes may be NaN (unset), which never equals itself under ==; comparing bits lets an unset
    // size match the cached one.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameBits(GuiSize a, GuiSize b)
{
    return SameBits(a.w, b.w) && SameBits(a.h, b.h);
}

} // namespace

CElement::CElement() = default;

// The element does not unlink itself from its parent here. A child still in a list has to go
// through DestroyChild, or the parent keeps a dangling pointer.
CElement::~CElement()
{
    CGuiManager::ForgetQueued(this);
    if (m_animated)
        CGUIActionManager::ForgetElement(this);
    RemoveAllChildren();
}

void CElement::Init(const CXmlNode& node)
{
    m_id = node.GetString("id", "");
    m_clipped = node.GetBool("clipped", false);
    m_visible = node.GetBool("visible", true);
    m_alpha = node.GetFloat("alpha", 1.0f);
    m_font = node.GetString("font", "");
    m_text = node.GetString("text", "");
    m_sound = node.GetString("sound", "");
    m_width = node.GetFloat("width", kSizeUnset);
    m_height = node.GetFloat("height", kSizeUnset);
    ReadHAlign(node, "halign", m_hAlign);
    ReadVAlign(node, "valign", m_vAlign);
    m_margin = ReadThickness(node, "margin");
    // The unsafe margin is a multiplier of the safe-area inset, not a length: a margin of 10, a
    // factor of 1 and an inset of 44 give 54.
    const GuiThickness unsafe = ReadThickness(node, "unsafemargin");
    const GuiThickness& insets = CGuiManager::GetSafeArea();
    m_margin.left += unsafe.left * insets.left;
    m_margin.top += unsafe.top * insets.top;
    m_margin.right += unsafe.right * insets.right;
    m_margin.bottom += unsafe.bottom * insets.bottom;
    m_minWidth = node.GetFloat("minwidth", 0);
    m_minHeight = node.GetFloat("minheight", 0);
    m_maxWidth = node.GetFloat("maxwidth", kSizeInfinite);
    m_maxHeight = node.GetFloat("maxheight", kSizeInfinite);
    m_color = node.GetColor("color", 0xFFFFFFFFu);
    ReadDrawMode(node, m_drawMode);
    // Children are created once the attributes are read, so a derived Init finds both ready after
    // calling this one.
    OnCreateChildren(node);
}

void CElement::SetAlpha(float alpha)
{
    // The value replaces the alpha of the whole subtree instead of multiplying it, so children
    // lose any alpha of their own.
    m_alpha = alpha < 0 ? 0 : std::min(alpha, 1.0f);
    for (CElement* child = m_firstChild; child; child = child->m_nextSibling)
        child->SetAlpha(m_alpha);
}

void CElement::SetScale(float x, float y)
{
    m_scaleX = x;
    m_scaleY = y;
}

void CElement::Show()
{
    if (!m_visible) {
        m_visible = true;
        // A hidden element measures as zero, so a change of visibility can alter the layout of its
        // ancestors.
        InvalidateMeasure();
    }
}

void CElement::Hide()
{
    if (m_visible) {
        m_visible = false;
        InvalidateMeasure();
    }
}

int CElement::DispatchEvent(const CGuiEvent& event)
{
    if (!m_visible)
        return GUI_EVENT_NOT_TAKEN;
    // Children are asked from the front one back, and before the element itself; the first that
    // takes the event ends the search. The loop goes on using a child that did not take it, so a
    // handler that deletes its own element must report the event as taken.
    for (CElement* child = m_firstChild; child; child = child->m_nextSibling) {
        const int result = child->DispatchEvent(event);
        if (result != GUI_EVENT_NOT_TAKEN)
            return result;
        // A hidden modal form is not on the screen: it would block touches nobody can see it take.
        if (event.type == GUI_EVENT_TOUCH && child->IsModal() && child->m_visible)
            return GUI_EVENT_STOPPED_BY_MODAL;
    }
    return OnEvent(event);
}

int CElement::OnEvent(const CGuiEvent& event)
{
    // Only notifications climb. An override that wants them to go further up has to pass them to
    // this base method.
    if (event.type == GUI_EVENT_NOTIFY && m_parent)
        return m_parent->OnEvent(event);
    return GUI_EVENT_NOT_TAKEN;
}

int CElement::Notify(int code, int value)
{
    // The qualified call bypasses the element's own override, so a notification starts at the
    // parent and the sender does not hear itself.
    return CElement::OnEvent(CGuiEvent::Notify(this, code, value));
}

void CElement::OnCreateChildren(const CXmlNode& node)
{
    CGuiCreatorBase* factory = CGuiManager::Instance()->GetFactory();
    RK_ASSERT(factory != nullptr);
    const CXmlNode instance = node.GetOverride();
    for (CXmlNode child = FirstElementChild(node); !child.IsNull(); child = NextElementSibling(child))
        factory->AddElement(WithOverrideFrom(instance, child), this);
}

void CElement::SetEnabled(bool enabled)
{
    // When the state already matches, the children are not visited, so one that was switched
    // separately keeps its state.
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    for (CElement* child = m_firstChild; child; child = child->m_nextSibling)
        child->SetEnabled(enabled);
}

GuiSize CElement::MeasureOverride(GuiSize constraint)
{
    // Each child is offered the full space, and the element claims all of it whatever they desire.
    // Containers that size to their content override this.
    for (CElement* child = m_firstChild; child; child = child->m_nextSibling)
        child->Measure(constraint);
    return constraint;
}

void CElement::ArrangeOverride(GuiSize& size)
{
    // Every child gets the whole box as its slot, so siblings may overlap; their margins and
    // alignment set them apart.
    for (CElement* child = m_firstChild; child; child = child->m_nextSibling)
        child->Arrange(size, !m_visible);
}

void CElement::ClearLayout()
{
    m_measured = {0, 0};
    m_desired = {0, 0};
    m_arranged = {0, 0};
    m_arrangedX = 0;
    m_arrangedY = 0;
    for (CElement* child = m_firstChild; child; child = child->m_nextSibling) {
        if (child->m_parent != this)
            throw std::logic_error("Element is not a child of this element.");
        // Marked dirty before being cleared, so that the subtree is laid out afresh when it is
        // shown again.
        child->InvalidateMeasure();
        child->ClearLayout();
    }
}

void CElement::ComputeRectangles(float parentX, float parentY)
{
    const float uiScale = CGuiManager::GetUIScale();
    m_localSize = m_arranged;
    // With a UI scale of 2, an offset of 5, an arranged x of 20 and a parent at 100, x is 25, the
    // absolute x 125, the screen x 250 and the local screen x 50.
    const float x = m_offsetX + m_arrangedX;
    const float y = m_offsetY + m_arrangedY;
    m_absolute = {x + parentX, y + parentY, m_arranged.w, m_arranged.h};
    m_screen = {m_absolute.x * uiScale, m_absolute.y * uiScale, m_absolute.w * uiScale, m_absolute.h * uiScale};
    m_localScreen = {x * uiScale, y * uiScale, m_arranged.w * uiScale, m_arranged.h * uiScale};
    m_layoutMoved = false;
    m_positionMoved = false;
}

void CElement::UpdateTransform(float parentX, float parentY, bool force)
{
    // Decided before ComputeRectangles clears the moved flags. The result is forced on the
    // children because their absolute positions depend on this one; without a change here they are
    // still visited, since one deeper down may have moved.
    const bool recompute = NeedsTransform(force);
    if (recompute)
        ComputeRectangles(parentX, parentY);
    for (CElement* child = m_firstChild; child; child = child->m_nextSibling)
        child->UpdateTransform(m_absolute.x, m_absolute.y, recompute);
}

void CElement::AddChild(CElement* child, bool append)
{
    // The child must not be in another list: its old links are overwritten, not undone. The parent
    // owns it from here on.
    child->m_parent = this;
    // Appending puts the child at the back, to be drawn first; otherwise it goes to the front. In
    // an empty list the missing neighbour's link is replaced by the opposite end pointer, so both
    // ends name the child.
    if (append) {
        child->m_prevSibling = m_lastChild;
        child->m_nextSibling = nullptr;
        (m_lastChild ? m_lastChild->m_nextSibling : m_firstChild) = child;
        m_lastChild = child;
    } else {
        child->m_nextSibling = m_firstChild;
        child->m_prevSibling = nullptr;
        (m_firstChild ? m_firstChild->m_prevSibling : m_lastChild) = child;
        m_firstChild = child;
    }
    ++m_childCount;
    InvalidateMeasure();
}

bool CElement::RemoveChild(CElement* child)
{
    // Null or another element's child is refused. On success the child is only unlinked, and the
    // caller becomes its owner.
    if (!child || child->m_parent != this)
        return false;
    (child->m_prevSibling ? child->m_prevSibling->m_nextSibling : m_firstChild) = child->m_nextSibling;
    (child->m_nextSibling ? child->m_nextSibling->m_prevSibling : m_lastChild) = child->m_prevSibling;
    child->m_parent = nullptr;
    child->m_prevSibling = nullptr;
    child->m_nextSibling = nullptr;
    --m_childCount;
    InvalidateMeasure();
    return true;
}

void CElement::DestroyChild(CElement* child)
{
    if (RemoveChild(child))
        delete child;
}

void CElement::RemoveAllChildren()
{
    CElement* child = m_firstChild;
    // The list is emptied and each parent link cut before the deletes, so a child's destructor can
    // neither reach half-deleted siblings through this element nor climb to it.
    m_firstChild = nullptr;
    m_lastChild = nullptr;
    m_childCount = 0;
    while (child) {
        CElement* next = child->m_nextSibling;
        child->m_parent = nullptr;
        delete child;
        child = next;
    }
}

bool CElement::BringToFront(CElement* element)
{
    for (CElement* child = m_firstChild; child; child = child->m_nextSibling) {
        // The search goes depth first, but the element moves only within its own parent's list;
        // its ancestors keep their order. Relinking during the loop is harmless because the method
        // returns at once.
        if (child->BringToFront(element))
            return true;
        if (child == element) {
            if (child != m_firstChild) {
                RemoveChild(child);
                AddChild(child, false);
            }
            return true;
        }
    }
    return false;
}

CElement* CElement::GetChild(const std::string& id) const
{
    for (CElement* child = m_firstChild; child; child = child->m_nextSibling) {
        if (child->m_id == id)
            return child;
    }
    return nullptr;
}

CElement* CElement::FindChildWhere(const std::string& id, bool visibleOnly) const
{
    // A child's subtree is searched before its next sibling, so with duplicate ids the first in
    // that order wins. When only visible elements count, a hidden child rules out everything below
    // it; the starting element's own visibility is not checked.
    for (CElement* child = m_firstChild; child; child = child->m_nextSibling) {
        if (visibleOnly && !child->m_visible)
            continue;
        if (child->m_id == id)
            return child;
        if (CElement* found = child->FindChildWhere(id, visibleOnly))
            return found;
    }
    return nullptr;
}

CElement* CElement::FindChild(const std::string& id) const
{
    return FindChildWhere(id, false);
}

CElement* CElement::FindVisibleChild(const std::string& id) const
{
    return FindChildWhere(id, true);
}

void CElement::GetPosition(float& x, float& y) const
{
    x = GetX();
    y = GetY();
}

void CElement::SetPosition(float x, float y)
{
    // Only the difference from the arranged place is stored, and it outlives later layouts:
    // arranged at 20 and set to 50, the offset is 30, and if a new layout arranges the element at
    // 40 it appears at 70.
    m_offsetX = x - m_arrangedX;
    m_offsetY = y - m_arrangedY;
    m_positionMoved = true;
}

void CElement::SetX(float x)
{
    m_offsetX = x - m_arrangedX;
    m_positionMoved = true;
}

void CElement::SetY(float y)
{
    m_offsetY = y - m_arrangedY;
    m_positionMoved = true;
}

void CElement::Move(float dx, float dy)
{
    m_offsetX += dx;
    m_offsetY += dy;
    m_positionMoved = true;
}

void CElement::InitWithId(const std::string& id, const GuiThickness& margin)
{
    m_id = id;
    m_margin = margin;
    InvalidateMeasure();
}

void CElement::SetMargin(const GuiThickness& margin)
{
    m_margin = margin;
    InvalidateMeasure();
}

void CElement::SetWidth(float value)
{
    RK_ASSERT(!IsSizeUnset(value) && value >= 0 && !std::isinf(value));
    m_width = value;
    InvalidateMeasure();
}

void CElement::SetHeight(float value)
{
    RK_ASSERT(!IsSizeUnset(value) && value >= 0 && !std::isinf(value));
    m_height = value;
    InvalidateMeasure();
}

void CElement::SetSize(float width, float height)
{
    // Unlike SetWidth and SetHeight, this accepts kSizeUnset, which hands that axis back to the
    // layout.
    m_width = width;
    m_height = height;
    InvalidateMeasure();
}

void CElement::SetHAlign(int align)
{
    m_hAlign = align;
    // Alignment only moves the element inside its slot, so measured sizes stay good.
    InvalidateArrange();
}

void CElement::SetVAlign(int align)
{
    m_vAlign = align;
    InvalidateArrange();
}

void CElement::SetVisible(bool visible)
{
    if (visible != m_visible) {
        m_visible = visible;
        InvalidateMeasure();
    }
}

void CElement::ShowAllChildren()
{
    for (CElement* child = m_firstChild; child; child = child->m_nextSibling)
        child->Show();
}

void CElement::Measure(GuiSize constraint)
{
    // Dirty means the result must be recomputed; not valid means only that the pass has not
    // confirmed it since an invalidation. A clean element given the same constraint is confirmed
    // without visiting its children.
    if (!m_measureDirty && SameBits(constraint, m_lastConstraint)) {
        m_measureValid = true;
        return;
    }
    m_measureDirty = false;
    m_measureValid = true;
    m_arrangeValid = false;
    m_lastConstraint = constraint;
    // The desired size is zero with margins left out, so a hidden element asks for no space.
    if (!m_visible) {
        m_measured = {0, 0};
        m_desired = {0, 0};
        return;
    }
    GuiSize size{m_width, m_height};
    // With both sizes fixed, MeasureOverride is not called and the children are not measured from
    // here.
    if (IsSizeUnset(m_width) || IsSizeUnset(m_height)) {
        // For a constraint of 300 x 200, margins of 10 all round, no width and a height of 50, the
        // inner size is 280 x 50. If the override returns it unchanged, the desired size with
        // margins is 300 x 70.
        GuiSize inner{constraint.w - m_margin.left - m_margin.right, constraint.h - m_margin.top - m_margin.bottom};
        if (!IsSizeUnset(m_width))
            inner.w = m_width;
        if (!IsSizeUnset(m_height))
            inner.h = m_height;
        inner.w = Limit(inner.w, m_minWidth, m_maxWidth);
        inner.h = Limit(inner.h, m_minHeight, m_maxHeight);
        const GuiSize result = MeasureOverride(inner);
        if (IsSizeUnset(m_width))
            size.w = std::isnan(result.w) ? 0 : result.w;
        if (IsSizeUnset(m_height))
            size.h = std::isnan(result.h) ? 0 : result.h;
    }
    // The limits hold for fixed sizes too, and for whatever the override returned.
    m_measured = {Limit(size.w, m_minWidth, m_maxWidth), Limit(size.h, m_minHeight, m_maxHeight)};
    m_desired = {m_measured.w + m_margin.left + m_margin.right, m_measured.h + m_margin.top + m_margin.bottom};
}

void CElement::Arrange(GuiSize finalSize, bool collapsed)
{
    if (!m_arrangeDirty && SameBits(finalSize, m_lastFinalSize) && collapsed == m_lastCollapsed) {
        m_arrangeValid = true;
        return;
    }
    m_arrangeDirty = false;
    // Makes the next UpdateTransform recompute the rectangles, also when the element collapses to
    // nothing.
    m_layoutMoved = true;
    m_arrangeValid = true;
    m_lastCollapsed = collapsed;
    m_lastFinalSize = finalSize;
    if (!m_visible || collapsed) {
        ClearLayout();
        return;
    }
    GuiSize size{m_width, m_height};
    // An unset size fills the slot less the margins; the measured size is not used here.
    if (IsSizeUnset(size.w))
        size.w = finalSize.w - m_margin.left - m_margin.right;
    if (IsSizeUnset(size.h))
        size.h = finalSize.h - m_margin.top - m_margin.bottom;
    size.w = Limit(size.w, m_minWidth, m_maxWidth);
    size.h = Limit(size.h, m_minHeight, m_maxHeight);
    // Called before alignment because the override may change the size through the reference, and
    // the spare space is worked out from the final one.
    ArrangeOverride(size);

    float x = m_margin.left;
    // A slot of 200, margins of 10 and 20 and a size of 100 leave 70 spare: x is 80 aligned right
    // and 45 centred. An oversized element has negative spare space and shifts left past its
    // margin.
    const float spareX = finalSize.w - (m_margin.left + size.w + m_margin.right);
    if (m_hAlign == GUI_ALIGN_RIGHT)
        x += spareX;
    else if (m_hAlign == GUI_ALIGN_CENTER)
        x += spareX / 2;
    float y = m_margin.top;
    const float spareY = finalSize.h - (m_margin.top + size.h + m_margin.bottom);
    // Layout y grows downwards, so bottom alignment adds the spare space and top alignment adds
    // none.
    if (m_vAlign == GUI_ALIGN_BOTTOM)
        y += spareY;
    else if (m_vAlign == GUI_ALIGN_CENTER)
        y += spareY / 2;
    m_arranged = size;
    m_arrangedX = x;
    m_arrangedY = y;
}

void CElement::InvalidateMeasure()
{
    for (CElement* element = this; element; element = element->m_parent) {
        // The climb stops at an ancestor that is already fully dirty, relying on those above it
        // having been marked with it. Code that sets these flags by hand must keep that true.
        if (element->m_measureDirty && element->m_arrangeDirty)
            break;
        element->m_measureValid = false;
        element->m_arrangeValid = false;
        element->m_measureDirty = true;
        element->m_arrangeDirty = true;
    }
    // Descendants lose only their valid flags, not their cached results, so they are recomputed
    // only if their input changes.
    ClearValidBelow(true);
}

void CElement::ClearValidBelow(bool measure)
{
    // Only children that are still valid can have valid descendants.
    for (CElement* child = m_firstChild; child; child = child->m_nextSibling) {
        if (measure ? child->m_measureValid : child->m_arrangeValid) {
            if (measure)
                child->m_measureValid = false;
            child->m_arrangeValid = false;
            child->ClearValidBelow(measure);
        }
    }
}

void CElement::InvalidateArrange()
{
    for (CElement* element = this; element; element = element->m_parent) {
        // Measure flags are left alone, so the cached desired sizes survive.
        if (element->m_arrangeDirty)
            break;
        element->m_arrangeValid = false;
        element->m_arrangeDirty = true;
    }
    ClearValidBelow(false);
}

void CElement::RenderTree()
{
    if (!m_visible)
        return;
    rkGraphics& graphics = rkGraphics::GetInstance();
    if (m_clipped) {
        graphics.GetClipRect(&m_savedClip.x, &m_savedClip.y, &m_savedClip.w, &m_savedClip.h);
        graphics.SetClipRect(m_screen.x, m_screen.y, m_screen.w, m_screen.h);
    }
    // BeginDraw and EndDraw enclose the children as well as the element's own drawing, so state
    // set in one and restored in the other covers the subtree.
    BeginDraw();
    Draw();
    // Runs from back to front, so that the first child ends up on top, matching the order in which
    // touches are offered.
    for (CElement* child = m_lastChild; child; child = child->m_prevSibling)
        child->RenderTree();
    EndDraw();
    if (m_clipped)
        graphics.SetClipRect(m_savedClip.x, m_savedClip.y, m_savedClip.w, m_savedClip.h);
}

void CElement::UpdateTree(float dt)
{
    // Hidden elements are updated too, and children come before their parent. An update must not
    // delete the sibling that follows, as that pointer is already held.
    for (CElement* child = m_firstChild; child;) {
        // An update may bring its own element to the front; take the next one first.
        CElement* next = child->m_nextSibling;
        child->UpdateTree(dt);
        child = next;
    }
    OnUpdate(dt);
}

bool CElement::HitTest(float x, float y) const
{
    // The right and bottom edges are excluded, so touching neighbours never both match: x 100 with
    // width 50 covers 100 up to but not including 150. An empty rectangle is never hit.
    return x >= m_screen.x && x < m_screen.x + m_screen.w && y >= m_screen.y && y < m_screen.y + m_screen.h;
}

bool CElement::HitTestTree(float x, float y) const
{
    if (HitTest(x, y))
        return true;
    // Children are tried even when the element itself is missed, since they may reach outside its
    // rectangle.
    for (CElement* child = m_firstChild; child; child = child->m_nextSibling) {
        if (child->m_visible && child->HitTestTree(x, y))
            return true;
    }
    return false;
}

GuiRect CElement::GetScreenRect() const
{
    // The position is summed from the local rectangles up the ancestor chain, not read from
    // m_screen; the size stays the element's own.
    GuiRect rect = m_localScreen;
    for (const CElement* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent) {
        rect.x += ancestor->m_localScreen.x;
        rect.y += ancestor->m_localScreen.y;
    }
    return rect;
}

bool CElement::IsWithin(const CElement* root) const
{
    for (const CElement* element = this; element; element = element->GetParent()) {
        if (element == root)
            return true;
    }
    return false;
}

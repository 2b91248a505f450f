#pragma once

#include "gui/elements/GuiEvent.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

class CXmlNode;

// Horizontal alignment: 0 left, 1 center, 2 right. Vertical alignment: 0 bottom, 1 center, 2 top.
enum GuiAlign : int {
    GUI_ALIGN_LEFT = 0,
    GUI_ALIGN_CENTER = 1,
    GUI_ALIGN_RIGHT = 2,
    GUI_ALIGN_BOTTOM = 0,
    GUI_ALIGN_TOP = 2,
};

// How images are drawn into an element; the values are the sprite's nine-slice modes, plus tiling.
enum GuiDrawMode : int {
    GUI_DRAW_PLAIN = 0,
    GUI_DRAW_HEXTEND = 1,
    GUI_DRAW_VEXTEND = 3,
    GUI_DRAW_FRAME = 5,
    GUI_DRAW_EXTEND = 6,
    GUI_DRAW_STRETCH = 7,
    GUI_DRAW_TILE = 8,
};

struct GuiSize {
    float w = 0;
    float h = 0;
};

struct GuiRect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
};

// left, top, right, bottom
struct GuiThickness {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

inline constexpr float kSizeUnset = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kSizeInfinite = std::numeric_limits<float>::infinity();
inline bool IsSizeUnset(float value)
{
    return std::isnan(value);
}

// A node of the GUI tree. It owns its children (a doubly linked list: the first child draws last,
// on top, and sees touches first), lays itself out in two cached passes (measure, arrange) in
// layout units, keeps its rectangles in layout and screen units (screen = layout x UI scale),
// draws itself then its children, and passes touches down and notifications up.
class CElement {
public:
    CElement();
    virtual ~CElement();
    CElement(const CElement&) = delete;
    CElement& operator=(const CElement&) = delete;

    virtual void Init(const CXmlNode& node);
    virtual void SetAlpha(float alpha);
    virtual float GetAlpha() const { return m_alpha; }
    virtual void SetScale(float x, float y);
    virtual void SetScaleX(float x) { m_scaleX = x; }
    virtual void SetScaleY(float y) { m_scaleY = y; }
    virtual void Show();
    virtual void Hide();
    virtual int DispatchEvent(const CGuiEvent& event);
    virtual int OnEvent(const CGuiEvent& event);
    virtual bool IsModal() const { return false; }
    virtual void SetColor(uint32_t color) { m_color = color; }
    virtual void SetFont(const std::string& name) { m_font = name; }
    virtual void SetText(const std::string& text) { m_text = text; }
    virtual void SetSound(const std::string& name) { m_sound = name; }
    virtual void Draw() {}
    virtual void BeginDraw() {}
    virtual void EndDraw() {}
    virtual void OnUpdate(float /*dt*/) {}
    virtual void OnCreateChildren(const CXmlNode& node);
    virtual void SetEnabled(bool enabled);
    virtual GuiSize MeasureOverride(GuiSize constraint);
    virtual void ArrangeOverride(GuiSize& size);
    virtual void ClearLayout();
    virtual void UpdateTransform(float parentX, float parentY, bool force);

    // Tree.
    void AddChild(CElement* child, bool append);
    bool RemoveChild(CElement* child);
    void DestroyChild(CElement* child);
    void RemoveAllChildren();
    bool BringToFront(CElement* element);
    CElement* GetChild(const std::string& id) const;
    CElement* FindChild(const std::string& id) const;
    CElement* FindVisibleChild(const std::string& id) const;

    // Position inside the parent: the arranged position plus the code-set offset.
    void GetPosition(float& x, float& y) const;
    float GetX() const { return m_offsetX + m_arrangedX; }
    float GetY() const { return m_offsetY + m_arrangedY; }
    void SetPosition(float x, float y);
    void SetX(float x);
    void SetY(float y);
    void Move(float dx, float dy);

    // Layout attributes.
    void InitWithId(const std::string& id, const GuiThickness& margin);
    void SetMargin(const GuiThickness& margin);
    void SetWidth(float width);
    void SetHeight(float height);
    void SetSize(float width, float height);
    void SetHAlign(int align);
    void SetVAlign(int align);
    void SetVisible(bool visible);
    void ShowAllChildren();
    void SetDrawMode(int mode) { m_drawMode = mode; }
    void SetId(const std::string& id) { m_id = id; }

    // Layout passes.
    void Measure(GuiSize constraint);
    void Arrange(GuiSize finalSize, bool collapsed);
    void InvalidateMeasure();
    void InvalidateArrange();

    // Frame.
    void RenderTree();
    void UpdateTree(float dt);

    // Hit tests in screen units.
    bool HitTest(float x, float y) const;
    bool HitTestTree(float x, float y) const;
    GuiRect GetScreenRect() const;

    // Raises a notification from this element: it bubbles up through the ancestors.
    int Notify(int code, int value);

    const std::string& GetId() const { return m_id; }
    const std::string& GetClassName() const { return m_className; }
    const std::string& GetText() const { return m_text; }
    const std::string& GetFont() const { return m_font; }
    const std::string& GetSound() const { return m_sound; }
    CElement* GetParent() const { return m_parent; }
    // True for the root itself and every element below it.
    bool IsWithin(const CElement* root) const;
    CElement* GetFirstChild() const { return m_firstChild; }
    CElement* GetLastChild() const { return m_lastChild; }
    CElement* GetNextSibling() const { return m_nextSibling; }
    CElement* GetPrevSibling() const { return m_prevSibling; }
    int GetChildCount() const { return m_childCount; }
    bool IsVisible() const { return m_visible; }
    bool IsEnabled() const { return m_enabled; }
    bool IsClipped() const { return m_clipped; }
    bool IsMeasureValid() const { return m_measureValid; }
    bool IsArrangeValid() const { return m_arrangeValid; }
    uint32_t GetColor() const { return m_color; }
    float GetScaleX() const { return m_scaleX; }
    float GetScaleY() const { return m_scaleY; }
    int GetDrawMode() const { return m_drawMode; }
    int GetHAlign() const { return m_hAlign; }
    int GetVAlign() const { return m_vAlign; }
    float GetBrightness() const { return m_brightness; }
    void SetBrightness(float brightness) { m_brightness = brightness; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    const GuiThickness& GetMargin() const { return m_margin; }
    GuiSize GetDesiredSize() const { return m_desired; }
    GuiSize GetMeasuredSize() const { return m_measured; }
    GuiSize GetArrangedSize() const { return m_arranged; }
    float GetArrangedX() const { return m_arrangedX; }
    float GetArrangedY() const { return m_arrangedY; }
    const GuiRect& GetAbsoluteRect() const { return m_absolute; }
    const GuiRect& GetScreenRectangle() const { return m_screen; }
    const GuiRect& GetLocalScreenRect() const { return m_localScreen; }
    // The id of the record a control stands for (a reward item, a feat, an attack type).
    int GetTag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    void* GetUserData() const { return m_userData; }
    void SetUserData(void* data) { m_userData = data; }
    // Set by the UI actions that bind the element: as it goes, it makes them let go of it.
    void MarkAnimated() { m_animated = true; }

protected:
    // The rectangles from the arranged position and size, under the parent's absolute position.
    void ComputeRectangles(float parentX, float parentY);
    bool NeedsTransform(bool force) const { return force || m_layoutMoved || m_positionMoved; }

    bool m_clipped = false;
    bool m_measureValid = false;
    bool m_arrangeValid = false;
    bool m_measureDirty = true;
    bool m_arrangeDirty = true;
    bool m_layoutMoved = false;
    bool m_positionMoved = false;
    float m_brightness = 1.0f;
    float m_width = kSizeUnset;
    float m_height = kSizeUnset;
    float m_maxWidth = kSizeInfinite;
    float m_maxHeight = kSizeInfinite;
    float m_minWidth = 0;
    float m_minHeight = 0;
    int m_hAlign = GUI_ALIGN_LEFT;
    int m_vAlign = GUI_ALIGN_TOP;
    GuiThickness m_margin;
    GuiSize m_lastConstraint{kSizeUnset, kSizeUnset};
    GuiSize m_lastFinalSize{kSizeUnset, kSizeUnset};
    bool m_lastCollapsed = false;
    GuiSize m_measured{kSizeUnset, kSizeUnset};
    GuiSize m_desired{kSizeUnset, kSizeUnset};
    GuiSize m_arranged;
    float m_arrangedX = 0;
    float m_arrangedY = 0;
    float m_offsetX = 0;
    float m_offsetY = 0;
    GuiSize m_localSize;
    GuiRect m_absolute;
    GuiRect m_screen;
    std::string m_id;
    std::string m_className;
    std::string m_sound;
    CElement* m_parent = nullptr;
    CElement* m_firstChild = nullptr;
    CElement* m_lastChild = nullptr;
    CElement* m_prevSibling = nullptr;
    CElement* m_nextSibling = nullptr;
    int m_childCount = 0;
    GuiRect m_localScreen;
    bool m_visible = true;
    bool m_enabled = true;
    float m_alpha = 1.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    uint32_t m_color = 0xFFFFFFFFu;
    std::string m_font;
    std::string m_text;
    int m_drawMode = GUI_DRAW_PLAIN;
    void* m_userData = nullptr;
    int m_tag = 0;
    GuiRect m_savedClip;
    bool m_animated = false;

private:
    // Clears the descendants' measure (and arrange) valid flags, or only their arrange flags.
    void ClearValidBelow(bool measure);
    CElement* FindChildWhere(const std::string& id, bool visibleOnly) const;
};

// Packed colour helpers (red in the lowest byte).
inline uint32_t GuiColorAlpha(uint32_t color, float alpha)
{
    return (color & 0x00FFFFFFu) | (static_cast<uint32_t>(static_cast<int>(alpha * 255)) << 24);
}

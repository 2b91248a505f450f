#pragma once

#include "gui/elements/Element.h"
#include "gui/controls/KineticScroll.h"

#include <deque>
#include <memory>
#include <string>

class rkText;

// A bottom-aligned list of text lines in an engine font (a log, a chat), scrolled vertically by
// drag and fling and clipped to its rectangle. Lines are shown as given: colour markup in them is
// text, since they may come from other players.
class CTextBox : public CElement {
public:
    CTextBox();
    ~CTextBox() override;

    void Init(const CXmlNode& node) override;
    int OnEvent(const CGuiEvent& event) override;
    void Draw() override;
    void BeginDraw() override;
    void EndDraw() override;
    void OnUpdate(float dt) override;

    void SetMaxRows(int rows);
    // A new bottom line; the oldest goes once there are more than the max rows.
    void AddLine(const std::string& line);
    void ClearLines() { m_lines.clear(); }
    const std::deque<std::string>& GetLines() const { return m_lines; }
    float GetOffset() const { return m_offset; }
    // Whole units from one line's top to the next one's.
    int GetRowStep() const;

private:
    void ResetScrollBounds();

    std::deque<std::string> m_lines;
    std::unique_ptr<rkText> m_text;
    CKineticScroll m_scroller;
    GuiSize m_boundsSize;
    int m_maxRows = 100;
    int m_rowBlank = 5;
    float m_offset = 0;
};

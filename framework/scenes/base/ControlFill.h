#pragma once

#include <string>

class CAnimation;
class CElement;

// Filling a form's controls that may be missing: each does nothing for a null element or one of
// another kind, so a panel fills what its layout has.
void ShowElement(CElement* element, bool shown);
// Shows the label with the text of the key (a reason, a notice).
void ShowTextKeyOn(CElement* label, const std::string& key);
// The label's text as shown (not a text key).
void SetLabelOf(CElement* label, const std::string& text);
// The image's picture from the atlas; empty shows none.
void SetImageOf(CElement* image, const std::string& name);
// The image's whole-texture picture.
void SetTextureOf(CElement* image, const std::string& file);
// Shows the animation and plays it from its start; nothing for null.
void PlayOnce(CAnimation* animation);
// The control of the id inside the parent (depth-first); null for a null parent.
CElement* FindIn(CElement* parent, const char* id);
// The index of the list row that holds the control; -1 outside any row.
int RowIndexOf(CElement* control);

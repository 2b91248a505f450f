#pragma once

#include "gui/elements/Element.h"

class CXmlNode;

// The word values of layout attributes, matched without case. A word that is none of the
// attribute's words leaves the value as it was.
void ReadHAlign(const CXmlNode& node, const char* name, int& align);
void ReadVAlign(const CXmlNode& node, const char* name, int& align);
// "drawmode": the words give their modes; any other non-empty word gives 0; absent leaves it.
void ReadDrawMode(const CXmlNode& node, int& mode);
// A rectangle of up to four numbers (left, top, right, bottom); zero when absent.
GuiThickness ReadThickness(const CXmlNode& node, const char* name);

// The draw mode of a "drawmode" word, or -1 for a word that names none.
int DrawModeOfWord(const char* word);
// The alignment of a word: "left"/"top" and the like for the axis, or -1.
int HAlignOfWord(const char* word);
int VAlignOfWord(const char* word);

#pragma once

#include <string>
#include <vector>

class CElement;

// Texts that do not fit where a form puts them at the game's own fonts: a label's text wider than
// its box (taller, when it wraps), a button's caption wider than the button, or a text that runs
// under an icon or a button beside it (one that spans the text is its background). One line per fault, naming the control and its text.
std::vector<std::string> TextFitFaults(const CElement& form);

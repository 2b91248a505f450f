#pragma once

#include <string>
#include <vector>

// Small pieces of the program's English console text.

// "1 round", "3 rounds", "0 armies": the count with the noun that fits it.
std::string CountOf(int count, const char* one, const char* many);

// Characters as a terminal shows them: UTF-8 sequences count once.
size_t DisplayWidth(const std::string& text);

// The text followed by blanks up to the width; a wider text is left whole.
std::string PadRight(const std::string& text, size_t width);

// "a", "a and b", "a, b and c".
std::string JoinAsList(const std::vector<std::string>& items);

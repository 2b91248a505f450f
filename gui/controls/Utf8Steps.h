#pragma once

#include <string>
#include <string_view>

// Steps through UTF-8 text in whole characters, so a cut or a caret never lands inside one. A
// stray continuation or malformed lead byte counts as a character of one byte.

// The byte length of the character starting with this byte.
int Utf8CharLength(unsigned char lead);
// The start of the character after the one at pos (the text's size at its end).
int Utf8Next(std::string_view text, int pos);
// The start of the character before pos (0 at the start).
int Utf8Prev(std::string_view text, int pos);
// The longest head of the text that holds at most maxUnits UTF-16 units (a character beyond the
// basic plane takes two); a negative limit keeps it all.
std::string_view Utf8HeadByUnits(std::string_view text, int maxUnits);

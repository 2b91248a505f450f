#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The inline colour markup of texts: "[#RRGGBB#" opens a coloured run, the first ']' after it
// closes it. Markup that does not match exactly is ordinary text.

// The length of the opening "[#RRGGBB#" (nine code units).
constexpr size_t kColorMarkupLength = 9;

// True when an opening sequence starts at pos; color receives the packed colour (red in the
// lowest byte, alpha 255).
bool MatchColorMarkup(std::u16string_view text, size_t pos, uint32_t* color);

// A coloured stretch of displayed units: [first, end).
struct rkColorRun {
    int first = 0;
    int end = 0;
    uint32_t color = 0;
};

// Removes the markup: the units to display and the runs over them. Runs do not nest: inside one,
// '[' is an ordinary unit; a run without its ']' reaches the end of the text.
void StripColorMarkup(std::u16string_view text, std::u16string& units, std::vector<rkColorRun>& runs);

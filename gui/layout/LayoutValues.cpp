/*
 * Turns the text of layout attributes into alignments, draw modes and thicknesses. Words are
 * looked up in small tables, where a miss gives -1, and the readers decide what that means:
 * alignments keep the caller's value, while a draw mode falls back to 0. Callers therefore set
 * their default before reading.
 */
#include "gui/layout/LayoutValues.h"

#include "utility/RapidXml.h"

#include <algorithm>
#include <strings.h>

namespace {

struct Word {
    const char* text = nullptr;
    int value = 0;
};

// -1 marks a miss, so no table may hold a negative value: ReadWord would treat it as unknown. The
// text must not be null, since strcasecmp reads it.
template <size_t N> int ValueOfWord(const Word (&words)[N], const char* text)
{
    for (const Word& word : words) {
        if (strcasecmp(word.text, text) == 0)
            return word.value;
    }
    return -1;
}

constexpr Word kHAlignWords[] = {{"left", GUI_ALIGN_LEFT}, {"center", GUI_ALIGN_CENTER}, {"right", GUI_ALIGN_RIGHT}};
constexpr Word kVAlignWords[] = {{"top", GUI_ALIGN_TOP}, {"center", GUI_ALIGN_CENTER}, {"bottom", GUI_ALIGN_BOTTOM}};
constexpr Word kDrawModeWords[] = {{"hextend", GUI_DRAW_HEXTEND}, {"vextend", GUI_DRAW_VEXTEND},
                                   {"extend", GUI_DRAW_EXTEND},   {"stretch", GUI_DRAW_STRETCH},
                                   {"tile", GUI_DRAW_TILE}};

void ReadWord(const CXmlNode& node, const char* name, int (*valueOf)(const char*), int& value)
{
    const char* text = node.GetString(name, nullptr);
    if (!text)
        return;
    const int read = valueOf(text);
    if (read >= 0)
        value = read;
}

} // namespace

int HAlignOfWord(const char* word)
{
    return ValueOfWord(kHAlignWords, word);
}

int VAlignOfWord(const char* word)
{
    return ValueOfWord(kVAlignWords, word);
}

int DrawModeOfWord(const char* word)
{
    return ValueOfWord(kDrawModeWords, word);
}

void ReadHAlign(const CXmlNode& node, const char* name, int& align)
{
    ReadWord(node, name, HAlignOfWord, align);
}

void ReadVAlign(const CXmlNode& node, const char* name, int& align)
{
    ReadWord(node, name, VAlignOfWord, align);
}

void ReadDrawMode(const CXmlNode& node, int& mode)
{
    const char* text = node.GetString("drawmode", "");
    // "TILE" gives GUI_DRAW_TILE, while "tiled" gives -1, which max raises to 0.
    if (*text)
        mode = std::max(0, DrawModeOfWord(text));
}

GuiThickness ReadThickness(const CXmlNode& node, const char* name)
{
    const std::array<float, 4> sides = node.GetFloat4(name, {0, 0, 0, 0});
    return {sides[0], sides[1], sides[2], sides[3]};
}

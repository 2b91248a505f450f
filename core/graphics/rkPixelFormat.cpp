/*
 * Answers questions about a pixel format from one constant table indexed by the format's code.
 */
#include "core/graphics/rkPixelFormat.h"

namespace {

struct FormatRow {
    int bits = 0;
    bool compressed = false;
    bool alpha = false;
};

// Rows for the codes 0-12, in code order.
constexpr FormatRow kRows[] = {
    {32, false, true},  {32, false, true},  {24, false, false}, {16, false, false}, {8, false, false},
    {8, false, false},  {16, false, true},  {16, false, true},  {16, false, true},  {4, true, false},
    {4, true, true},    {2, true, false},   {2, true, true},
};

// Null for a code without a row, such as -1, 13 or 16; the three queries turn that into 0 or
// false, so ETC1 reports as neither compressed nor having alpha.
const FormatRow* Row(int format)
{
    if (format < 0 || format >= static_cast<int>(sizeof(kRows) / sizeof(kRows[0])))
        return nullptr;
    return &kRows[format];
}

} // namespace

int GetPixelFormatBits(int format)
{
    const FormatRow* row = Row(format);
    return row ? row->bits : 0;
}

bool IsPixelFormatCompressed(int format)
{
    const FormatRow* row = Row(format);
    return row && row->compressed;
}

bool PixelFormatHasAlpha(int format)
{
    const FormatRow* row = Row(format);
    return row && row->alpha;
}

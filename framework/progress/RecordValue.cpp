/*
 * Brings figures read from a save into their range and logs the changed ones, so that loading can
 * go on.
 */
#include "framework/progress/RecordValue.h"

#include "utility/Log.h"

#include <algorithm>
#include <climits>

int NotNegative(const char* owner, const char* what, int figure)
{
    return InRange(owner, what, figure, 0, INT_MAX);
}

// The lowest must not exceed the highest, as std::clamp requires. With a range of 0 to 10, -5
// reads as 0 and 12 as 10.
int InRange(const char* owner, const char* what, int figure, int lowest, int highest)
{
    const int read = std::clamp(figure, lowest, highest);
    if (read != figure)
        LogError("%s: the record's %s %d is read as %d", owner, what, figure, read);
    return read;
}

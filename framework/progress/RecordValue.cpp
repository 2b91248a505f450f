#include "framework/progress/RecordValue.h"

#include "utility/Log.h"

int NotNegative(const char* owner, const char* what, int figure)
{
    if (figure >= 0)
        return figure;
    LogError("%s: the record's %s %d is read as 0", owner, what, figure);
    return 0;
}

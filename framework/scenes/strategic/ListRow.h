#pragma once

#include "gui/controls/Repeater.h"

// The list row that holds the control (a button of the row); null outside a list.
inline const CRepeaterItem* ListRowOf(const CElement* control)
{
    for (const CElement* at = control; at; at = at->GetParent()) {
        if (const auto* row = dynamic_cast<const CRepeaterItem*>(at))
            return row;
    }
    return nullptr;
}

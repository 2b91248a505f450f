/*
 * Fixes the stacking axis to vertical; CStackGroup does the arranging.
 */
#include "gui/elements/VGroup.h"

CVGroup::CVGroup() : CStackGroup(false, GUI_ALIGN_CENTER, GUI_ALIGN_TOP)
{
    m_className = "VGroup";
}

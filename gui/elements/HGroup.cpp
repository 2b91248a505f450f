/*
 * Fixes the stacking axis to horizontal; CStackGroup does the arranging.
 */
#include "gui/elements/HGroup.h"

CHGroup::CHGroup() : CStackGroup(true, GUI_ALIGN_LEFT, GUI_ALIGN_CENTER)
{
    m_className = "HGroup";
}

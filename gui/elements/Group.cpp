/*
 * Adds nothing to the base element but its class name.
 */
#include "gui/elements/Group.h"

CGroup::CGroup()
{
    m_className = "Group";
}

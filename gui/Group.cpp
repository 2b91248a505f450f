/*
 * Gives the plain container its class name.
 */
#include "gui/Group.h"

CGroup::CGroup()
{
    m_className = "Group";
}

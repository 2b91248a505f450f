/*
 * Exits children before deleting them, and supplies empty per-frame defaults for derived classes.
 */
#include "framework/kernel/IEntity.h"

IEntity::~IEntity()
{
    for (Child& child : m_children) {
        child.entity->Exit(m_pKernel);
        child.entity.reset();
    }
}

void IEntity::Update(CKernel*, float)
{
}

void IEntity::Render(CKernel*)
{
}

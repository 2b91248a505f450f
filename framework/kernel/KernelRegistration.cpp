/*
 * Each call appends one entry to a single list, so systems, entities and property values keep the
 * order of the calls across all three kinds, and returning *this lets calls be chained.
 */
#include "framework/kernel/KernelRegistration.h"

#include "framework/kernel/IEntity.h"

CKernelRegistration& CKernelRegistration::AddSystem(std::string name, Factory factory)
{
    m_entries.push_back({Entry::System, std::move(name), std::move(factory), {}});
    return *this;
}

CKernelRegistration& CKernelRegistration::AddEntity(std::string name, Factory factory)
{
    m_entries.push_back({Entry::Entity, std::move(name), std::move(factory), {}});
    return *this;
}

CKernelRegistration& CKernelRegistration::SetProperties(std::vector<PropertyValue> values)
{
    m_entries.push_back({Entry::Properties, std::string(), nullptr, std::move(values)});
    return *this;
}

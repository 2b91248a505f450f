#pragma once

#include "gui/layout/CreatorMgr.h"

#include <memory>
#include <string>
#include <vector>

class CElement;
class CXmlNode;

// Builds elements from layout nodes by tag: the toolkit's controls are registered at
// construction; a derived factory adds its own.
class CGuiCreatorBase {
public:
    CGuiCreatorBase();
    virtual ~CGuiCreatorBase();
    CGuiCreatorBase(const CGuiCreatorBase&) = delete;
    CGuiCreatorBase& operator=(const CGuiCreatorBase&) = delete;

    // Makes the element of the node's tag, links it at the head of the parent's children and
    // initialises it from the node (which builds its subtree). Null for an unregistered tag.
    virtual CElement* AddElement(const CXmlNode& node, CElement* parent);

    template <class T> void Register(const std::string& tag)
    {
        m_creators.push_back(std::make_unique<CCreator<CElement, T>>());
        m_registry.Register(tag, m_creators.back().get());
    }
    bool IsRegistered(const std::string& tag) const { return m_registry.Find(tag) != nullptr; }
    const CCreatorMgr<CElement>& GetRegistry() const { return m_registry; }

private:
    std::vector<std::unique_ptr<ICreator<CElement>>> m_creators;
    CCreatorMgr<CElement> m_registry;
};

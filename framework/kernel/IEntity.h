#pragma once

#include <memory>
#include <string>
#include <vector>

class CKernel;

// Base of everything the kernel keeps by name: its systems, its entities and the screens. The
// owner hands the object to the kernel (which sets the kernel pointer), initialises it once,
// updates and draws it every frame while it is registered, exits it once and deletes it.
class IEntity {
public:
    // A child entity, owned by its parent and traversed right after it by the kernel's update
    // and draw passes.
    struct Child {
        std::string name;
        std::unique_ptr<IEntity> entity;
    };

    IEntity() = default;
    IEntity(const IEntity&) = delete;
    IEntity& operator=(const IEntity&) = delete;
    // Exits and deletes the children in child order.
    virtual ~IEntity();

    // The kernel and the scene manager do not inspect the results.
    [[nodiscard]] virtual bool Init(CKernel* kernel) = 0;
    virtual bool Exit(CKernel* kernel) = 0;
    // dt is the frame time in seconds.
    virtual void Update(CKernel* kernel, float dt);
    virtual void Render(CKernel* kernel);

    CKernel* GetKernel() const { return m_pKernel; }
    void SetKernel(CKernel* kernel) { m_pKernel = kernel; }
    const std::vector<Child>& GetChildren() const { return m_children; }

protected:
    // Nothing in the kernel adds children: a class that wants a child tree appends them itself.
    std::vector<Child> m_children;

private:
    CKernel* m_pKernel = nullptr;
};

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class IEntity;

// What a kernel registers when it is constructed, in order: systems, entities (initialised at
// once) and start-up property values. The game's shell lists everything that is built; tests
// and tools list only what they need.
class CKernelRegistration {
public:
    using Factory = std::function<std::unique_ptr<IEntity>()>;
    // Written straight into the kernel's properties, without callbacks, and only when the
    // property is defined with the same type.
    struct PropertyValue {
        std::string name;
        std::variant<int32_t, std::string> value;
    };

    struct Entry {
        enum Kind { System, Entity, Properties } kind{};
        std::string name;
        Factory factory;
        std::vector<PropertyValue> values;
    };

    CKernelRegistration& AddSystem(std::string name, Factory factory);
    CKernelRegistration& AddEntity(std::string name, Factory factory);
    CKernelRegistration& SetProperties(std::vector<PropertyValue> values);

    const std::vector<Entry>& GetEntries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

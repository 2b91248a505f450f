/*
 * Saves the value of each named variable, or the fact that it was unset, before unsetting it, and
 * puts that state back in the destructor.
 */
#include "tests/support/ScopedEnvironment.h"

#include <cstdlib>

ScopedEnvironment::ScopedEnvironment(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const char* value = std::getenv(name);
        // The value is copied into a string first, because getenv's pointer need not stay valid
        // after unsetenv.
        m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        unsetenv(name);
    }
}

ScopedEnvironment::~ScopedEnvironment()
{
    for (const auto& [name, value] : m_saved) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

void ScopedEnvironment::Set(const char* name, const char* value)
{
    if (value)
        setenv(name, value, 1);
}

/*
 * Keeps the platform's keyboard maker in one place, from where new keyboards are made on request.
 */
#include "framework/scenes/base/KeyboardProvider.h"

#include <utility>

namespace {

KeyboardFactory& Factory()
{
    // Created at the first call, so it is ready even for code that runs during static
    // initialisation.
    static KeyboardFactory factory;
    return factory;
}

} // namespace

void SetKeyboardFactory(KeyboardFactory factory)
{
    Factory() = std::move(factory);
}

std::unique_ptr<IKeyboard> CreateKeyboardImpl()
{
    return Factory() ? Factory()() : nullptr;
}

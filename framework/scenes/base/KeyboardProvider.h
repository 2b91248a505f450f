#pragma once

#include "framework/kernel/IKeyboard.h"

#include <functional>
#include <memory>

// The on-screen keyboard belongs to the platform: its shell says once at start-up how to make one,
// and the logo screen installs a new one into the kernel at every start.
using KeyboardFactory = std::function<std::unique_ptr<IKeyboard>()>;
void SetKeyboardFactory(KeyboardFactory factory);
// A new keyboard; null when no factory was set (a game without a window).
std::unique_ptr<IKeyboard> CreateKeyboardImpl();

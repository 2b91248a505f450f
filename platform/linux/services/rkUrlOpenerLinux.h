#pragma once

#include "framework/kernel/IUrlOpener.h"

#include <functional>

// Opens web addresses in the desktop's browser through xdg-open, with the address as its one
// argument. Anything but an http or https address is refused and logged before it
// reaches the desktop: text from outside must never choose a program or a file to run.
class rkUrlOpenerLinux final : public IUrlOpener {
public:
    // Hands a checked address to the desktop; true when it was taken.
    using Launcher = std::function<bool(const char* address)>;

    // The desktop's browser through xdg-open; false, logged, when it cannot be started.
    rkUrlOpenerLinux();
    explicit rkUrlOpenerLinux(Launcher launcher) : m_launcher(std::move(launcher)) {}

    bool OpenURL(const char* address) override;

private:
    Launcher m_launcher;
};

#pragma once

// Opens a web address in the player's browser; the platform shell installs one in the kernel.
class IUrlOpener {
public:
    // The kernel deletes its opener through this interface.
    virtual ~IUrlOpener() = default;
    // False, with the reason logged, when the address is refused or the platform cannot open it.
    virtual bool OpenURL(const char* address) = 0;
};

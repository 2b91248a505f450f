/*
 * Passes web addresses to the system through m_launcher, which the constructor sets to SDL's
 * opener, and logs each failure.
 */
#include "platform/linux/rkUrlOpenerLinux.h"

#include "platform/linux/WebAddress.h"
#include "utility/Log.h"

#include <SDL.h>

namespace {

bool OpenInBrowser(const char* address)
{
    if (SDL_OpenURL(address) == 0)
        return true;
    LogError("cannot open %s: %s", PrintableAddress(address).c_str(), SDL_GetError());
    return false;
}

} // namespace

rkUrlOpenerLinux::rkUrlOpenerLinux() : m_launcher(OpenInBrowser) {}

bool rkUrlOpenerLinux::OpenURL(const char* address)
{
    // The null test comes first, so neither the address check nor PrintableAddress is handed a
    // null pointer.
    if (!address || !IsOpenableWebAddress(address)) {
        LogError("refused to open \"%s\": only http and https web addresses are opened",
                 address ? PrintableAddress(address).c_str() : "(none)");
        return false;
    }
    return m_launcher(address);
}

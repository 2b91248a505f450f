#include "platform/linux/services/rkUrlOpenerLinux.h"

#include "platform/linux/services/WebAddress.h"
#include "utility/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

constexpr const char* kDesktopOpener = "xdg-open";

// Starts the desktop's opener with the address as its one argument. It is not waited for (it may
// run as long as the browser it starts), but a program that cannot be started at all is reported:
// SDL_OpenURL answered success when xdg-open was missing, and the player saw nothing.
bool OpenInBrowser(const char* address)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    char* const argv[] = {const_cast<char*>(kDesktopOpener), const_cast<char*>(address), nullptr};
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, kDesktopOpener, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        if (error == ENOENT)
            LogError("cannot open %s: %s, which hands web addresses to the desktop's browser, is not installed",
                     PrintableAddress(address).c_str(), kDesktopOpener);
        else
            LogError("cannot open %s: %s does not start: %s", PrintableAddress(address).c_str(), kDesktopOpener,
                     std::strerror(error));
        return false;
    }
    // Reaped when it ends, so no finished opener lingers; it reports its own failures on the
    // game's standard error.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace

rkUrlOpenerLinux::rkUrlOpenerLinux() : m_launcher(OpenInBrowser) {}

bool rkUrlOpenerLinux::OpenURL(const char* address)
{
    if (!address || !IsOpenableWebAddress(address)) {
        LogError("refused to open \"%s\": only http and https web addresses are opened",
                 address ? PrintableAddress(address).c_str() : "(none)");
        return false;
    }
    return m_launcher(address);
}

#include "platform/linux/window/StartupTimes.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

void CStartupTimes::OnFrame(bool menuShown)
{
    if (m_firstFrame < 0) {
        m_firstFrame = ProcessAgeSeconds();
        Report("first frame shown", m_firstFrame);
    }
    if (menuShown && m_mainMenu < 0) {
        m_mainMenu = ProcessAgeSeconds();
        Report("main menu shown", m_mainMenu);
    }
}

void CStartupTimes::Report(const char* what, double seconds) const
{
    if (m_out && seconds >= 0)
        std::fprintf(m_out, "%s after %.3f s\n", what, seconds);
}

double ProcessAgeSeconds()
{
    std::ifstream file("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The program's name, in parentheses, may hold blanks: fields are counted after its end.
    const size_t nameEnd = stat.rfind(')');
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (nameEnd == std::string::npos || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    // Field 22, the start time, is the 20th after the name (the state is the 3rd field).
    const char* field = stat.c_str() + nameEnd + 1;
    for (int skipped = 0; skipped < 19 && field; ++skipped)
        field = std::strchr(field + 1, ' ');
    if (!field)
        return -1;
    const double started = std::strtod(field, nullptr) / static_cast<double>(ticksPerSecond);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - started;
}

#pragma once
// The game program itself started in a window (HEXMARCH_PROGRAM over HEXMARCH_BUNDLE_DIR), over a
// fresh copy of a documents folder, with what it prints kept in a file; asked to end (SIGTERM,
// which saves) when the object goes.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

class CGameProcess {
public:
    // The documents are copied from player into folder/documents; the output goes to folder/out.
    // More arguments (for example a battle to open) follow the folders'.
    CGameProcess(const std::filesystem::path& folder, const std::filesystem::path& player,
                 std::vector<std::string> more = {})
        : m_documents(folder / "documents"), m_output(folder / "out")
    {
        std::filesystem::create_directories(folder);
        std::filesystem::remove_all(m_documents);
        std::filesystem::copy(player, m_documents, std::filesystem::copy_options::recursive);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, m_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv = {const_cast<char*>(HEXMARCH_PROGRAM), const_cast<char*>("--bundle"),
                                   const_cast<char*>(HEXMARCH_BUNDLE_DIR), const_cast<char*>("--documents"),
                                   const_cast<char*>(m_documents.c_str())};
        for (std::string& argument : more)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CGameProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    // Waits for the program to end by itself; its peak resident memory in megabytes, negative when
    // it failed.
    double WaitForItsEnd()
    {
        int status = 0;
        rusage usage{};
        const pid_t ended = ::wait4(m_pid, &status, 0, &usage);
        m_pid = -1;
        if (ended < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return -1;
        // ru_maxrss is in kilobytes on Linux.
        return double(usage.ru_maxrss) / 1024.0;
    }
    CGameProcess(const CGameProcess&) = delete;
    CGameProcess& operator=(const CGameProcess&) = delete;

    bool IsStarted() const { return m_pid > 0; }

    std::string Output() const
    {
        std::string text;
        if (std::FILE* file = std::fopen(m_output.c_str(), "rb")) {
            char buffer[4096];
            size_t read = 0;
            while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0)
                text.append(buffer, read);
            std::fclose(file);
        }
        return text;
    }

    // The seconds the program printed after the marker, or negative when it has not printed it.
    double SecondsAfter(const std::string& marker) const
    {
        const std::string output = Output();
        const size_t at = output.find(marker);
        return at == std::string::npos ? -1 : std::atof(output.c_str() + at + marker.size());
    }

    // Waits until the program has printed the marker, at most the given time; false when it has not.
    bool WaitFor(const std::string& marker, std::chrono::seconds most) const
    {
        const auto end = std::chrono::steady_clock::now() + most;
        while (std::chrono::steady_clock::now() < end) {
            if (Output().find(marker) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The program's peak resident memory so far in megabytes (VmHWM); negative once it has ended.
    double PeakMegabytes() const
    {
        std::FILE* file = std::fopen(("/proc/" + std::to_string(m_pid) + "/status").c_str(), "r");
        if (!file)
            return -1;
        char line[256] = {};
        double kilobytes = -1;
        while (std::fgets(line, sizeof line, file)) {
            if (std::sscanf(line, "VmHWM: %lf kB", &kilobytes) == 1)
                break;
        }
        std::fclose(file);
        return kilobytes < 0 ? -1 : kilobytes / 1024.0;
    }

    // The CPU time of the program so far, every thread of it (the software renderer's too), user
    // and system; negative once it has ended.
    double CpuSeconds() const
    {
        std::FILE* file = std::fopen(("/proc/" + std::to_string(m_pid) + "/stat").c_str(), "r");
        if (!file)
            return -1;
        char line[1024] = {};
        const bool read = std::fgets(line, sizeof line, file) != nullptr;
        std::fclose(file);
        // The command's name may hold spaces: the fields are counted from its closing parenthesis;
        // utime and stime are the 14th and 15th fields, the 12th and 13th after it.
        const char* after = read ? std::strrchr(line, ')') : nullptr;
        if (!after)
            return -1;
        unsigned long long user = 0;
        unsigned long long system = 0;
        if (std::sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2)
            return -1;
        return double(user + system) / double(::sysconf(_SC_CLK_TCK));
    }

private:
    std::filesystem::path m_documents;
    std::filesystem::path m_output;
    pid_t m_pid = -1;
};

/*
 * Runs a program as a child process and follows it to its end. The constructor builds the
 * environment and redirections and spawns at once; Started() tells whether that worked and is to
 * be asked before the rest. Running() polls without blocking and records the exit status, which
 * Describe() and Wait() then read. A child still alive when the object goes is killed.
 */
#pragma once

// A program the test starts, with its output in files, and the test's patient waits on it.
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace window_test {

using Clock = std::chrono::steady_clock;

// Starts a program with its output going to files; the environment is this one's with changes.
// A descriptor passed on becomes the program's descriptor 3.
class CChildProcess {
public:
    CChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& setVariables,
                  const std::vector<std::string>& unsetVariables, const std::string& out, const std::string& err,
                  int passedDescriptor = -1)
    {
        std::vector<std::string> environment;
        for (char** variable = environ; *variable; ++variable) {
            const std::string entry = *variable;
            const std::string name = entry.substr(0, entry.find('='));
            // A variable that is unset or set anew is left out here, so the replacement appended
            // below is the sole entry of its name.
            bool dropped = false;
            for (const std::string& unset : unsetVariables)
                dropped = dropped || name == unset;
            for (const std::string& set : setVariables)
                dropped = dropped || name == set.substr(0, set.find('='));
            if (!dropped)
                environment.push_back(entry);
        }
        environment.insert(environment.end(), setVariables.begin(), setVariables.end());
        // These arrays borrow the strings' buffers, so the arguments and the finished environment
        // must stay unchanged until the spawn returns.
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // The spawn finds the end of each array by its null pointer.
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& entry : environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The duplicate does not inherit a close-on-exec flag, so it stays open in the new
        // program.
        if (passedDescriptor >= 0)
            posix_spawn_file_actions_adddup2(&actions, passedDescriptor, 3);
        // There is no search of PATH, so the first argument must be a path to the program.
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CChildProcess()
    {
        // A process already reaped is skipped, as its id may belong to another by now; otherwise
        // the wait after the kill leaves no zombie.
        if (m_pid > 0 && !m_exited) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    bool Running()
    {
        if (m_exited)
            return false;
        int status = 0;
        // WNOHANG returns 0 while the child runs. Its id comes back just once, when it is reaped,
        // so the status is kept for later calls.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_exited = true;
            m_status = status;
        }
        return !m_exited;
    }
    // What became of the process, for a failure's message.
    std::string Describe()
    {
        // Besides answering, this call fetches the status the lines below decode.
        if (Running())
            return "still running (process " + std::to_string(m_pid) + ")";
        if (WIFSIGNALED(m_status))
            return "killed by signal " + std::to_string(WTERMSIG(m_status));
        return "exited with code " + std::to_string(WEXITSTATUS(m_status));
    }
    pid_t Pid() const { return m_pid; }
    // The exit code, or -1 for a signal or a process still running after the wait.
    int Wait(std::chrono::seconds limit)
    {
        const Clock::time_point end = Clock::now() + limit;
        while (Running() && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Running out of time does not kill the child; it may be waited for again.
        if (!m_exited)
            return -1;
        return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
    }

private:
    pid_t m_pid = -1;
    bool m_exited = false;
    int m_status = 0;
};

bool WaitFor(std::chrono::seconds limit, const std::function<bool()>& done);

} // namespace window_test

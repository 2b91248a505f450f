/*
 * Forks a child that runs the work, waits for its one byte on a pipe, sleeps for the delay and
 * kills it, then tells from the wait status whether the kill is what ended it.
 */
#include "tests/support/KilledChild.h"

#include <csignal>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

std::string KillChildAfterItStarts(const std::function<void(int started)>& work, std::chrono::microseconds delay)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return "no pipe to the child";
    const pid_t child = ::fork();
    if (child == -1)
        return "no child process";
    if (child == 0) {
        ::close(pipe[0]);
        // If work returns after all, _exit ends the child without running the test program's exit
        // handlers, and the parent reports exit code 1.
        work(pipe[1]);
        ::_exit(1);
    }
    ::close(pipe[1]);
    char started = 0;
    // The parent has closed its own write end, so a child that dies before writing gives end of
    // file here instead of a read that never returns.
    const bool ready = ::read(pipe[0], &started, 1) == 1;
    ::close(pipe[0]);
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return "the child was not waited for";
    if (!ready)
        return "it did not start";
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
        return "it stopped by itself with " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return "";
}

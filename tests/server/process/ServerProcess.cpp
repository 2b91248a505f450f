/*
 * Runs the server as a child process and makes the certificate, key and coupon file it needs.
 * Construction prepares the files, Start spawns the program and polls for its port file, and Stop
 * or Kill signals it and collects its exit status through Wait. The process id is the shared
 * state: zero means there is no child to signal or wait for.
 */
#include "tests/server/process/ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

extern char** environ;

namespace {

// Returns 0 when the program could not be spawned. An empty log file name leaves the child with
// the caller's output.
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& logFile)
{
    // The pointers lead into the caller's strings, which must stay unchanged until the spawn; the
    // closing null ends the list.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!logFile.empty()) {
        // Standard output is opened first and standard error is then pointed at it, so the order
        // matters. Appending keeps the log of an earlier start when the server is started again.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? 0 : pid;
}

} // namespace

const char* const CServerProcess::kDefaultCoupons = "WELCOME,device,0,20,0,500,500,0\nFIRSTCOMMANDER,global,4,100,1,0,0,0\n";

int RunProgram(const std::vector<std::string>& arguments, const std::string& logFile)
{
    const pid_t pid = Spawn(arguments, logFile);
    int status = 0;
    // A program ended by a signal also gives -1, since it has no exit status.
    if (pid == 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

CServerProcess::CServerProcess(const std::string& coupons)
    : m_certificate(m_folder.File("server.crt"))
    , m_key(m_folder.File("server.key"))
    , m_coupons(m_folder.Write("coupons.csv", coupons))
{
    // A short-lived certificate for the loopback address alone, made for this run.
    const int made = RunProgram({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                 "-nodes", "-keyout", m_key, "-out", m_certificate, "-days", "2", "-subj", "/CN=127.0.0.1",
                                 "-addext", "subjectAltName=IP:127.0.0.1", "-batch"},
                                m_folder.File("openssl.log"));
    if (made != 0)
        std::fprintf(stderr, "openssl could not make the test certificate (status %d):\n%s\n", made,
                     ReadWholeFile(m_folder.File("openssl.log")).c_str());
}

CServerProcess::~CServerProcess()
{
    if (m_pid != 0 && !Stop())
        std::fprintf(stderr, "the test server did not stop cleanly:\n%s\n", Log().c_str());
}

bool CServerProcess::Start(const std::vector<std::string>& extraArguments)
{
    const std::string portFile = m_folder.File("port");
    // A file left from an earlier start would be taken for the new server's and give the old port.
    std::filesystem::remove(portFile);
    std::vector<std::string> arguments = {HEXMARCH_SERVER_PROGRAM, "--port", "0", "--port-file", portFile,
                                          "--data", DataFolder(), "--cert", m_certificate, "--key", m_key,
                                          "--coupons", m_coupons};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    m_pid = Spawn(arguments, m_folder.File("server.log"));
    if (m_pid == 0)
        return false;
    // Bounded by count: a server that neither listens nor exits fails the start.
    for (int attempt = 0; attempt < 3000; ++attempt) {
        // Text in the port file is the sign that the server listens; with port 0 asked for, it is
        // also the only way to learn the real port.
        const std::string text = ReadWholeFile(portFile);
        if (!text.empty()) {
            m_port = std::stoi(text);
            return true;
        }
        int status = 0;
        // Checks without blocking whether the child has already exited. If so it is reaped here,
        // and the cleared id turns the Kill below into a no-op instead of a signal to a process id
        // that is no longer ours.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::fprintf(stderr, "the test server did not start:\n%s\n", Log().c_str());
    Kill();
    return false;
}

std::optional<int> CServerProcess::Wait()
{
    int status = 0;
    const pid_t pid = m_pid;
    // Cleared before the wait, so whatever the result, no later call signals or waits for this
    // process again.
    m_pid = 0;
    if (waitpid(pid, &status, 0) != pid)
        return std::nullopt;
    return status;
}

bool CServerProcess::Stop()
{
    if (m_pid == 0)
        return false;
    kill(m_pid, SIGTERM);
    const std::optional<int> status = Wait();
    // Clean means a normal exit with status 0; death by a signal or any other status gives false.
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

void CServerProcess::Kill()
{
    if (m_pid == 0)
        return;
    kill(m_pid, SIGKILL);
    (void)Wait();
}

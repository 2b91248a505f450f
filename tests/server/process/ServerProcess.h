#pragma once

#include "tests/support/TempDirectory.h"

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The game's server run as its own process for a test: a certificate for 127.0.0.1 made for the
// run, a data folder and a coupon table in a temporary folder, port 0 so the system picks a free
// port. Stopped (or killed) with the object.
class CServerProcess {
public:
    static const char* const kDefaultCoupons;

    explicit CServerProcess(const std::string& coupons = kDefaultCoupons);
    ~CServerProcess();
    CServerProcess(const CServerProcess&) = delete;
    CServerProcess& operator=(const CServerProcess&) = delete;

    // Starts the server and waits until it listens; false (with its log printed) when it did not.
    [[nodiscard]] bool Start(const std::vector<std::string>& extraArguments = {});
    // SIGTERM and wait: true when it stopped cleanly.
    [[nodiscard]] bool Stop();
    // SIGKILL and wait: nothing of the process is left to finish its work.
    void Kill();

    int Port() const { return m_port; }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(m_port) + "/"; }
    // The certificate the server presents, to be trusted by the client.
    const std::string& CertificateFile() const { return m_certificate; }
    std::string DataFolder() const { return m_folder.File("data"); }
    std::string Log() const { return ReadWholeFile(m_folder.File("server.log")); }

private:
    std::optional<int> Wait();

    TempDirectory m_folder;
    std::string m_certificate;
    std::string m_key;
    std::string m_coupons;
    pid_t m_pid = 0;
    int m_port = 0;
};

// Runs a program (no shell) with its output appended to the log file and waits for it; its exit
// status, or -1 when it could not run.
int RunProgram(const std::vector<std::string>& arguments, const std::string& logFile);

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The server's command line. It listens on the loopback address unless told otherwise; the
// "--test-" options exist for the game's tests and are off unless given.
struct ServerOptions {
    std::string address = "127.0.0.1";
    int port = 8443;
    std::string dataFolder;
    std::string certificate;
    std::string privateKey;
    std::string coupons;
    // The products sold for money (the pay-settings table). With the store's public key the server
    // answers the purchase commands; with the store's private key it also runs the sandbox store.
    std::string storeProducts;
    std::string storePublicKey;
    std::string storePrivateKey;
    int64_t loadCooldownSeconds = 600;
    int threads = 96;
    std::string portFile;
    int64_t testClockOffset = 0;
    std::vector<std::string> testFaults;
};

// False, with the fault logged, for an unknown option, a missing value or a missing required one.
[[nodiscard]] bool ParseServerOptions(const std::vector<std::string>& arguments, ServerOptions& options);
const char* ServerUsage();

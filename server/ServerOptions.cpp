/*
 * Reads the command line as pairs of a name and a value, writing each value into the options as it
 * goes. Numbers are checked against a range on the spot; required options and the combination of
 * store options are checked once all pairs are read. A failure returns at once, so the options may
 * then be partly filled.
 */
#include "server/ServerOptions.h"

#include "utility/Log.h"

#include <charconv>

namespace {

// The whole text must be one decimal number within low and high: "8443x" stops early and is
// refused, as are "+5" and " 5". The value may already be written when the range check fails, so
// callers must look at the result first.
bool ReadInteger(const std::string& text, int64_t low, int64_t high, int64_t& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end && value >= low && value <= high;
}

} // namespace

const char* ServerUsage()
{
    return "usage: hexmarch_server --data DIR --cert FILE --key FILE --coupons FILE [--address IP] [--port N]\n"
           "       [--load-cooldown SECONDS] [--threads N] [--port-file FILE]\n"
           "       [--store-products FILE --store-public-key FILE [--store-key FILE]]\n"
           "       test only: [--test-clock-offset SECONDS] [--test-fault COMMAND:KIND[=VALUE][xTIMES]]...\n";
}

bool ParseServerOptions(const std::vector<std::string>& arguments, ServerOptions& options)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // This comes before the name is looked at, so an unknown name in last place is reported as
        // lacking a value.
        if (i + 1 >= arguments.size()) {
            LogError("server: %s needs a value", name.c_str());
            return false;
        }
        // The next argument is taken as the value whatever it looks like: "--port --data" tries to
        // read "--data" as a number and fails.
        const std::string& value = arguments[++i];
        int64_t number = 0;
        bool valid = true;
        if (name == "--address")
            options.address = value;
        else if (name == "--port")
            valid = ReadInteger(value, 0, 65535, number) && ((options.port = int(number)), true);
        else if (name == "--data")
            options.dataFolder = value;
        else if (name == "--cert")
            options.certificate = value;
        else if (name == "--key")
            options.privateKey = value;
        else if (name == "--coupons")
            options.coupons = value;
        else if (name == "--store-products")
            options.storeProducts = value;
        else if (name == "--store-public-key")
            options.storePublicKey = value;
        else if (name == "--store-key")
            options.storePrivateKey = value;
        else if (name == "--load-cooldown")
            valid = ReadInteger(value, 0, 86400 * 365, options.loadCooldownSeconds);
        else if (name == "--threads")
            valid = ReadInteger(value, 1, 1024, number) && ((options.threads = int(number)), true);
        else if (name == "--port-file")
            options.portFile = value;
        else if (name == "--test-clock-offset")
            valid = ReadInteger(value, -86400 * 3650LL, 86400 * 3650LL, options.testClockOffset);
        else if (name == "--test-fault")
            options.testFaults.push_back(value);
        else {
            LogError("server: unknown option %s", name.c_str());
            return false;
        }
        if (!valid) {
            LogError("server: %s does not take %s", name.c_str(), value.c_str());
            return false;
        }
    }
    // Emptiness stands for "not given", so an option passed with an empty value is refused as
    // well.
    for (const auto& [name, value] : {std::pair{"--data", &options.dataFolder}, {"--cert", &options.certificate},
                                      {"--key", &options.privateKey}, {"--coupons", &options.coupons}}) {
        if (value->empty()) {
            LogError("server: %s is required", name);
            return false;
        }
    }
    // Products and public key come both or not at all, and a private key needs them. With
    // --store-key alone the first test passes, as both are empty, and the second one refuses it.
    if (options.storeProducts.empty() != options.storePublicKey.empty() ||
        (!options.storePrivateKey.empty() && options.storeProducts.empty())) {
        LogError("server: the store needs --store-products and --store-public-key together");
        return false;
    }
    return true;
}

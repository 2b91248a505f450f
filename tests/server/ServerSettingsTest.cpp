// The server's own inputs: the coupon table and the command line.
#include "server/CouponTable.h"
#include "server/ServerOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(CouponTable, ABadLineRefusesTheWholeTable)
{
    // A row is a name, a scope of device or global, and six numbers. Comments, blank lines, spaces
    // around fields and a trailing carriage return are accepted. Refused are a field too few or
    // too many, an unknown scope, an empty name, a negative, malformed or too large number, and a
    // name used twice, even with different scopes.
    const std::pair<const char*, bool> cases[] = {
        {"# only a comment\n\n", true},
        {"A,device,0,1,2,3,4,5\nB,global,7,0,0,0,0,0\n", true},
        {" A , device , 0,1,2,3,4,5 \r\n", true},
        {"A,device,0,1,2,3,4\n", false},
        {"A,device,0,1,2,3,4,5,6\n", false},
        {"A,everyone,0,1,2,3,4,5\n", false},
        {",device,0,1,2,3,4,5\n", false},
        {"A,device,0,-1,2,3,4,5\n", false},
        {"A,device,0,1x,2,3,4,5\n", false},
        {"A,device,0,99999999999,2,3,4,5\n", false},
        {"A,device,0,1,2,3,4,5\nA,global,0,1,2,3,4,5\n", false},
    };
    for (const auto& [text, valid] : cases) {
        CCouponTable table;
        EXPECT_EQ(table.Parse(text, "coupons"), valid) << text;
    }
}

TEST(CouponTable, TheShippedTableLoads)
{
    CCouponTable table;
    ASSERT_TRUE(table.Load(HEXMARCH_SOURCE_DIR "/data/server/coupons.csv"));
    // Needed besides Load, because a table holding nothing but comments is also valid.
    EXPECT_GT(table.Size(), 0u);
}

TEST(ServerOptions, TheLoopbackAddressUnlessToldOtherwise)
{
    // Option and value alternate, which the last loop relies on to remove them in pairs.
    const std::vector<std::string> required = {"--data", "d", "--cert", "c", "--key", "k", "--coupons", "t"};
    ServerOptions options;
    ASSERT_TRUE(ParseServerOptions(required, options));
    EXPECT_EQ(options.address, "127.0.0.1");
    EXPECT_TRUE(options.testFaults.empty());
    EXPECT_EQ(options.testClockOffset, 0);

    struct Case {
        std::vector<std::string> extra;
        bool valid = false;
    };
    // Port 0 is valid while 0 threads is not. The store's products and public key must come
    // together; its private key is optional but cannot stand alone.
    const Case cases[] = {
        {{"--port", "0"}, true},
        {{"--port", "65536"}, false},
        {{"--port", "80a"}, false},
        {{"--address", "0.0.0.0"}, true},
        {{"--test-fault", "Coupon:short", "--test-fault", "SaveRecord:status=500"}, true},
        {{"--test-clock-offset", "-400"}, true},
        {{"--threads", "0"}, false},
        {{"--verbose"}, false},
        {{"--port"}, false},
        {{"--store-products", "p", "--store-public-key", "s.pub"}, true},
        {{"--store-products", "p", "--store-public-key", "s.pub", "--store-key", "s.key"}, true},
        {{"--store-products", "p"}, false},
        {{"--store-public-key", "s.pub"}, false},
        {{"--store-key", "s.key"}, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = required;
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        ServerOptions parsed;
        // The message prints the first extra argument, so a case must have at least one.
        EXPECT_EQ(ParseServerOptions(arguments, parsed), c.valid) << c.extra.front();
    }
    // Steps by two to drop one option with its value: drop 0 removes "--data" and "d" and leaves
    // the other three pairs.
    for (size_t drop = 0; drop < required.size(); drop += 2) {
        std::vector<std::string> arguments = required;
        arguments.erase(arguments.begin() + long(drop), arguments.begin() + long(drop) + 2);
        ServerOptions parsed;
        EXPECT_FALSE(ParseServerOptions(arguments, parsed)) << required[drop] << " is required";
    }
}

} // namespace

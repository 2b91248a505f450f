#pragma once

#include "tests/support/TempDirectory.h"

#include <string>

// An Ed25519 key pair for the sandbox store, made for the run with the openssl program.
struct StoreKeyFiles {
    std::string privateKey;
    std::string publicKey;
};

// Empty paths, with openssl's output printed, when the keys could not be made.
StoreKeyFiles MakeStoreKeys(const TempDirectory& folder, const std::string& name);

// A small product table: medals (4), medals with items (5), a general with medals (1), a seat (8),
// the two one-time packs (15, 16), a product sold for gold (3) and one the store does not sell (90).
inline constexpr const char* kTestStoreProducts = R"([
  {"Id": 4, "Dollars": 0.99, "Medals": 60},
  {"Id": 5, "Dollars": 4.99, "Medals": 330, "PrizeItems": [201, 10]},
  {"Id": 1, "Dollars": 9.99, "Medals": 100, "PrizeGeneralId": 9},
  {"Id": 8, "Dollars": 0.99, "Seat": 1},
  {"Id": 15, "Dollars": 2.99, "Medals": 50, "PrizeItems": [201, 1]},
  {"Id": 16, "Dollars": 4.99, "Gold": 100, "PrizeGeneralId": 12, "DailyMedals": 20},
  {"Id": 3, "Dollars": 1.99, "CostGold": 20000, "Gold": 20000},
  {"Id": 90, "Dollars": 1}
])";

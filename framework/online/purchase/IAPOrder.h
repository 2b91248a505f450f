#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

// One store order as the game knows it.
struct CIAPOrder {
    enum State : int32_t {
        CREATED = 0,
        PURCHASING = 1,
        PAID = 2,
        SENT = 3,
        FINISHED = 4,
        FAILED = 5,
    };

    int32_t itemId = 0;
    // The server's order number; empty for a transaction the store reported without one.
    std::string orderNo;
    // The store's receipt as it travels (base64 text).
    std::string receipt;
    int32_t state = CREATED;
    // The store reported the purchase as completed.
    bool paid = false;
    // The store or the server reported it in this run, or it was saved unfinished.
    bool transaction = false;
};

// Every known order, oldest first.
using IAPOrderList = std::list<std::unique_ptr<CIAPOrder>>;

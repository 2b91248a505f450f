#pragma once

#include <string>

// The game-centre account bound to the loaded headquarters, as the user system ("UserSystem")
// keeps it: the cloud save is offered only to a bound account.
class IBoundAccount {
public:
    virtual ~IBoundAccount() = default;
    // Empty while no account is bound.
    virtual std::string GetBoundAccountId() const = 0;
};

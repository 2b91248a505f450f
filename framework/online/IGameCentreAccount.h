#pragma once

#include <string>

// The account binding as the game-centre account check calls it (the user system answers), and
// the headquarters reset the check may end with.
class IGameCentreAccount {
public:
    virtual ~IGameCentreAccount() = default;
    // Whether the headquarters save loaded at start-up, made on another device, is this account's;
    // true when it is accepted.
    virtual bool VerifyAccount(const std::string& accountId, const std::string& accountName) = 0;
    // The game-centre account is known: the binding may send its request.
    virtual bool OnGameCenterAccount(const std::string& accountId, const std::string& accountName) = 0;
    // The save loaded at start-up was not accepted: a new headquarters, bound to no account,
    // replaces it (the old one is copied first).
    virtual void ResetHeadquarters() = 0;
};

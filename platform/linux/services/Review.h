#pragma once

// Asks the player to review the game, until the player has either gone to the review page or
// asked never to be asked again (the user default "neverRate"). Main thread only.
class Review {
public:
    static constexpr const char* kNeverRateKey = "neverRate";

    static Review& sharedReview();

    // Remembers the application id and, unless "neverRate" is set, asks with an empty message and
    // the three buttons, cancel first. OK sets "neverRate" and opens the review page of the
    // application id through the kernel; never sets "neverRate"; cancel asks again next time.
    void reviewFor(int applicationId, const char* title, const char* cancelButtonTitle, const char* okButtonTitle,
                   const char* neverButtonTitle);

private:
    Review() = default;

    int m_applicationId = 0;
};

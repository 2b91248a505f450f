#pragma once

#include <memory>

// The platform store's rating prompt; the platform decides on its own whether it shows.
class IStoreReviewPrompt {
public:
    virtual ~IStoreReviewPrompt() = default;
    // Whether this system offers the prompt at all.
    virtual bool IsOffered() const = 0;
    virtual void Ask() = 0;
};

// The review requests of one run. The 1st, 11th, 21st ... ask the prompt and the calls between do
// not, so a player who wins stage after stage is not asked every time. Without a prompt (a system
// with no store) no call asks, and the count still goes on.
class CStoreReviewRequest {
public:
    static constexpr int CALLS_PER_ASK = 10;

    explicit CStoreReviewRequest(std::unique_ptr<IStoreReviewPrompt> prompt = nullptr);

    void Request();
    int GetCalls() const { return m_calls; }

private:
    std::unique_ptr<IStoreReviewPrompt> m_prompt;
    int m_calls = 0;
};

// The run's requests. A Linux desktop has no platform store, so they carry no prompt.
CStoreReviewRequest& GetStoreReviewRequest();

// One review request of the run.
void RequestStoreReview();

/*
 * Counts 25 requests against a fake prompt and checks which of them reach it. The prompt notes the
 * number of the running call, so the result is a list of call numbers, and the request's own count
 * is checked beside it.
 */
#include "framework/kernel/StoreReview.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Holds references to the caller's list and counter, so both must outlive the request that owns
// the prompt.
class CountingPrompt : public IStoreReviewPrompt {
public:
    CountingPrompt(bool offered, std::vector<int>& asks, const int& call) : m_offered(offered), m_asks(asks), m_call(call) {}
    bool IsOffered() const override { return m_offered; }
    void Ask() override { m_asks.push_back(m_call); }

private:
    bool m_offered = false;
    std::vector<int>& m_asks;
    const int& m_call;
};

// Which of 25 calls (counted from 1) ask the prompt.
std::vector<int> AskingCalls(bool withPrompt, bool offered, int& callsCounted)
{
    std::vector<int> asks;
    int call = 0;
    CStoreReviewRequest request(withPrompt ? std::make_unique<CountingPrompt>(offered, asks, call) : nullptr);
    for (call = 1; call <= 25; ++call)
        request.Request();
    callsCounted = request.GetCalls();
    return asks;
}

// A call n asks when n - 1 is a multiple of 10, which gives 1, 11 and 21 within 25 calls. A prompt
// that is missing or not offered leaves the list empty but does not stop the count.
TEST(StoreReviewTest, EveryTenthCallOfARunAsksFromTheFirstOnAndOnlyWhereThePromptIsOffered)
{
    struct {
        bool withPrompt = false;
        bool offered = false;
        std::vector<int> asking;
    } const cases[] = {
        {true, true, {1, 11, 21}},
        {true, false, {}}, // a system too old for the prompt
        {false, false, {}}, // no store at all
    };
    for (const auto& c : cases) {
        int counted = 0;
        EXPECT_EQ(AskingCalls(c.withPrompt, c.offered, counted), c.asking) << c.withPrompt << c.offered;
        EXPECT_EQ(counted, 25) << "every call is counted, asked or not";
    }
}

} // namespace

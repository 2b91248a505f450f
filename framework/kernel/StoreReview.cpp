/*
 * Forwards the run's review requests to one object built on first use, whose count is tested
 * before it is raised, so counts 0, 10 and 20 ask.
 */
#include "framework/kernel/StoreReview.h"

#include <utility>

CStoreReviewRequest::CStoreReviewRequest(std::unique_ptr<IStoreReviewPrompt> prompt) : m_prompt(std::move(prompt))
{
}

void CStoreReviewRequest::Request()
{
    if (m_calls % CALLS_PER_ASK == 0 && m_prompt && m_prompt->IsOffered())
        m_prompt->Ask();
    ++m_calls;
}

CStoreReviewRequest& GetStoreReviewRequest()
{
    static CStoreReviewRequest run;
    return run;
}

void RequestStoreReview()
{
    GetStoreReviewRequest().Request();
}

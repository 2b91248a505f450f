#pragma once

#include "core/gl2/rkGL2OffscreenContext.h"

#include <gtest/gtest.h>

// A test suite that draws into an offscreen context of its own size, made before its first test
// and freed after its last; s_context is null when none could be made.
template <int Width, int Height> class OffscreenSuite : public testing::Test {
protected:
    static void SetUpTestSuite() { s_context = rkGL2OffscreenContext::Create(Width, Height).release(); }
    static void TearDownTestSuite()
    {
        delete s_context;
        s_context = nullptr;
    }

    static inline rkGL2OffscreenContext* s_context = nullptr;
};

// libcurl is loaded when the first request needs it: a library that is missing or incomplete is a
// fault with its reason, never a call through a null entry point.
#include "framework/online/http/CurlLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CurlLibrary, AMissingLibraryIsAFaultThatNamesIt)
{
    std::string fault;
    EXPECT_FALSE(LoadCurlLibrary("libhexmarch-no-such-library.so.4", fault));
    EXPECT_NE(fault.find("libhexmarch-no-such-library.so.4 could not be loaded"), std::string::npos) << fault;
}

// A library that loads but lacks libcurl's entry points (here the C library) is refused by name.
TEST(CurlLibrary, ALibraryWithoutTheEntryPointsIsRefused)
{
    std::string fault;
    EXPECT_FALSE(LoadCurlLibrary("libc.so.6", fault));
    EXPECT_EQ(fault, "the HTTPS library has no curl_global_init");
}

TEST(CurlLibrary, TheGamesLibraryGivesEveryEntryPointOnceStarted)
{
    std::string fault;
    const CurlEntryPoints* curl = GameCurlLibrary(fault);
    ASSERT_NE(curl, nullptr) << fault;
    EXPECT_EQ(fault, "");
    for (const void* entry :
         {reinterpret_cast<const void*>(curl->globalInit), reinterpret_cast<const void*>(curl->easyInit),
          reinterpret_cast<const void*>(curl->easySetopt), reinterpret_cast<const void*>(curl->easyPerform),
          reinterpret_cast<const void*>(curl->easyGetinfo), reinterpret_cast<const void*>(curl->easyStrerror),
          reinterpret_cast<const void*>(curl->easyCleanup), reinterpret_cast<const void*>(curl->slistAppend),
          reinterpret_cast<const void*>(curl->slistFreeAll), reinterpret_cast<const void*>(curl->shareInit),
          reinterpret_cast<const void*>(curl->shareSetopt), reinterpret_cast<const void*>(curl->shareCleanup)})
        EXPECT_NE(entry, nullptr);
    // Asked again, from the same start.
    EXPECT_EQ(GameCurlLibrary(fault), curl);
}

} // namespace

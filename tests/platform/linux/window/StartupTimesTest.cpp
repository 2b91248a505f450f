/*
 * Checks that CStartupTimes notes when the first frame and the first frame with the main menu were
 * shown, in seconds since the process started, and prints each once. OnFrame is told for every
 * frame whether the menu is up; the stream is optional.
 */
#include "platform/linux/window/StartupTimes.h"

#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(StartupTimes, EachMomentIsToldOnceCountedFromTheProcessStart)
{
    TempDirectory folder;
    const std::string path = folder.File("out");
    std::FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    CStartupTimes times(out);
    times.OnFrame(false);
    times.OnFrame(false);
    // A negative time means that the moment has not come yet.
    EXPECT_LT(times.MainMenuSeconds(), 0) << "not before the menu is shown";
    times.OnFrame(true);
    times.OnFrame(true);
    // Closing flushes the buffered lines, so the reading below finds them.
    std::fclose(out);

    // This test program has been running for a while, but not for a day.
    EXPECT_GT(times.FirstFrameSeconds(), 0);
    EXPECT_LT(times.FirstFrameSeconds(), 24 * 3600);
    EXPECT_GE(times.MainMenuSeconds(), times.FirstFrameSeconds());
    const std::string text = ReadWholeFile(path);
    EXPECT_EQ(text.find("first frame shown after "), 0u) << text;
    EXPECT_NE(text.find("\nmain menu shown after "), std::string::npos) << text;
    EXPECT_EQ(text.find("first frame", 1), std::string::npos) << "told once: " << text;
    EXPECT_EQ(text.find("main menu", text.find("main menu") + 1), std::string::npos) << "told once: " << text;
}

TEST(StartupTimes, AQuietRunKeepsTheTimesWithoutTellingThem)
{
    CStartupTimes times(nullptr);
    // One frame can be both moments: the first frame and the menu.
    times.OnFrame(true);
    EXPECT_GT(times.FirstFrameSeconds(), 0);
    EXPECT_GT(times.MainMenuSeconds(), 0);
}

} // namespace

/*
 * Follows a web address from the game to the desktop: which addresses count as openable, how they
 * are written to the log, and what rkUrlOpenerLinux passes on. The earlier opener tests inject a
 * launcher that records addresses and gives a chosen answer. The last two use the default
 * launcher, which needs xdg-open on PATH, so they first point PATH at a folder of their own. The
 * kernel hands OpenURL to the opener installed in it and reports when it has none.
 */
#include "framework/kernel/Kernel.h"
#include "platform/linux/services/WebAddress.h"
#include "platform/linux/services/rkUrlOpenerLinux.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(WebAddress, OnlyHttpAndHttpsAddressesWithAHostAreOpened)
{
    // The scheme matches in either case and UTF-8 bytes may stay in the path, while a space, line
    // break, NUL, escape or 0x7f turns the address down. The NUL row gives its length because a
    // plain literal would end at the NUL and leave an openable address: 25 characters before it,
    // the NUL and 8 after it make 34.
    const struct {
        std::string address;
        bool openable = false;
    } cases[] = {
        {"https://hexmarch.example/", true},
        {"http://hexmarch.example", true},
        {"HTTPS://hexmarch.example/news?page=2#top", true},
        {"https://hexmarch.example:8443/caf\xC3\xA9", true},
        {"https://", false},                      // no host
        {"https:///etc/passwd", false},           // a local path dressed as a web address
        {"https:?x", false},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"hexmarch.example", false},               // no scheme: the opener would take it as a file
        {"--help", false},                         // an option for the opener
        {"javascript:alert(1)", false},
        {"mailto:player@hexmarch.example", false},
        {"steam://run/1", false},                  // another program's scheme
        {"httpx://hexmarch.example", false},
        {" https://hexmarch.example", false},
        {"https://hexmarch.example/a b", false},
        {"https://hexmarch.example/\nfile:///etc/passwd", false},
        {std::string("https://hexmarch.example/\0.desktop", 34), false},
        {"https://hexmarch.example/\x1b[2J", false},
        {"https://hexmarch.example/\x7f", false},
        {"", false},
    };
    // Failures print the escaped form, as several rows hold control bytes.
    for (const auto& c : cases)
        EXPECT_EQ(IsOpenableWebAddress(c.address), c.openable) << PrintableAddress(c.address);
}

TEST(WebAddress, ControlBytesAndBackslashesAreEscapedForTheLog)
{
    EXPECT_EQ(PrintableAddress("https://a.example/caf\xC3\xA9"), "https://a.example/caf\xC3\xA9");
    // The backslash is escaped too, as \x5c. Otherwise an address with the four characters \x0a in
    // it would look the same in the log as one with a line break.
    EXPECT_EQ(PrintableAddress("a\nb\x1b[2J\\c\x7f"), "a\\x0ab\\x1b[2J\\x5cc\\x7f");
}

// A launcher that records what reached the desktop instead of starting a browser.
struct RecordingLauncher {
    std::vector<std::string> opened;
    bool answer = true;
    rkUrlOpenerLinux::Launcher Get()
    {
        // Captures this, so the struct must outlive the last call through the launcher. The answer
        // is read at each call, so changing it also affects an opener made earlier.
        return [this](const char* address) {
            opened.emplace_back(address);
            return answer;
        };
    }
};

TEST(UrlOpener, RefusedAddressesNeverReachTheDesktopAndAreLoggedSafely)
{
    RecordingLauncher launcher;
    rkUrlOpenerLinux opener(launcher.Get());
    LogCapture log;
    EXPECT_FALSE(opener.OpenURL("file:///home/player/run.desktop"));
    EXPECT_FALSE(opener.OpenURL("x:\x1b]0;pwned\x07"));
    EXPECT_FALSE(opener.OpenURL(nullptr));
    EXPECT_THAT(launcher.opened, testing::IsEmpty());
    // One line for each refusal, the null address included, in the order of the calls; the indices
    // below rely on that.
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_THAT(log.Lines()[0], testing::HasSubstr("refused to open \"file:///home/player/run.desktop\""));
    EXPECT_THAT(log.Lines()[1], testing::HasSubstr("x:\\x1b]0;pwned\\x07"));
    // A raw escape byte could steer the terminal that shows the log.
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find('\x1b'), std::string::npos);
}

TEST(UrlOpener, AWebAddressGoesToTheDesktopUnchangedAndItsAnswerComesBack)
{
    RecordingLauncher launcher;
    rkUrlOpenerLinux opener(launcher.Get());
    EXPECT_TRUE(opener.OpenURL("https://hexmarch.example/?a=1&b=2"));
    launcher.answer = false;
    EXPECT_FALSE(opener.OpenURL("http://hexmarch.example"));
    EXPECT_THAT(launcher.opened, testing::ElementsAre("https://hexmarch.example/?a=1&b=2", "http://hexmarch.example"));
}

TEST(UrlOpener, TheKernelOpensThroughTheInstalledOpenerAndSaysWhenThereIsNone)
{
    CKernel kernel{CKernelRegistration()};
    {
        LogCapture log;
        EXPECT_FALSE(kernel.OpenURL("https://hexmarch.example/"));
        EXPECT_TRUE(log.Reported("no web address can be opened here"));
    }
    RecordingLauncher launcher;
    kernel.SetUrlOpener(std::make_unique<rkUrlOpenerLinux>(launcher.Get()));
    EXPECT_TRUE(kernel.OpenURL("https://hexmarch.example/"));
    LogCapture log;
    EXPECT_FALSE(kernel.OpenURL("ftp://hexmarch.example/"));
    EXPECT_TRUE(log.Reported("refused to open"));
    // The ftp address is missing here: the kernel passed it on, and the opener turned it down
    // before calling the launcher.
    EXPECT_THAT(launcher.opened, testing::ElementsAre("https://hexmarch.example/"));
}

// The search path of programs, changed while it lives.
class CSearchPath {
public:
    // The old value is copied before setenv runs, because a pointer from getenv may no longer be
    // valid after the variable changes.
    explicit CSearchPath(const std::string& path) : m_saved(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        setenv("PATH", path.c_str(), 1);
    }
    ~CSearchPath() { setenv("PATH", m_saved.c_str(), 1); }
    // A copy would put PATH back a second time, perhaps over a later change.
    CSearchPath(const CSearchPath&) = delete;
    CSearchPath& operator=(const CSearchPath&) = delete;

private:
    std::string m_saved;
};

TEST(UrlOpener, WithoutTheDesktopsOpenerTheAddressIsNotTakenAndTheLogSaysWhy)
{
    TempDirectory empty;
    // With an empty folder as the whole search path, xdg-open cannot be found even on a machine
    // that has it.
    CSearchPath path(empty.Path());
    rkUrlOpenerLinux opener;
    LogCapture log;
    EXPECT_FALSE(opener.OpenURL("https://hexmarch.example/")) << "a missing xdg-open is no success";
    EXPECT_TRUE(log.Reported("cannot open https://hexmarch.example/: xdg-open")) << testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Reported("is not installed"));
}

TEST(UrlOpener, TheDesktopsOpenerGetsTheAddressAsItsOneArgument)
{
    TempDirectory folder;
    const std::string received = folder.File("received");
    // It writes how many arguments it had and the first, then moves the note into place whole.
    const std::string part = received + ".part";
    // The script calls mv by its full path, because PATH will hold nothing but the folder of the
    // script itself.
    const std::string script =
        "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + part + "'\n/bin/mv '" + part + "' '" + received + "'\n";
    const std::string opener = folder.Write("bin/xdg-open", script);
    // Without the execute bit the script could not be started as a program.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    CSearchPath path(folder.File("bin"));
    rkUrlOpenerLinux urlOpener;
    EXPECT_TRUE(urlOpener.OpenURL("https://hexmarch.example/?a=1&b='x;y'"));
    // OpenURL can return before the script has finished, so the test looks every 50 ms and gives
    // up after 200 rounds, about 10 seconds.
    for (int wait = 0; wait < 200 && !std::filesystem::exists(received); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The "1|" is the argument count. Quotes, ";" and "&" arrive as they were sent, so no shell
    // has split or interpreted the address on its way.
    EXPECT_EQ(ReadWholeFile(received), "1|https://hexmarch.example/?a=1&b='x;y'");
}

} // namespace

/*
 * Checks which addresses may be handed to the desktop to open, and how refused ones are written to
 * the log. The first tests call the address check and the log escaping directly. The later ones go
 * through the opener and then the kernel, with a recording launcher in place of a browser, so a
 * test can see both what got through and what was logged.
 */
#include "framework/kernel/Kernel.h"
#include "platform/linux/WebAddress.h"
#include "platform/linux/rkUrlOpenerLinux.h"
#include "tests/support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(WebAddress, OnlyHttpAndHttpsAddressesWithAHostAreOpened)
{
    // The zero-byte case needs its explicit length: 25 characters up to the slash, the zero byte
    // and the 8 of ".desktop" make 34. Built from the bare literal, the string would stop at the
    // zero byte and become an openable address.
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
    // A failing case is named through PrintableAddress, so its control bytes do not reach the test
    // output raw.
    for (const auto& c : cases)
        EXPECT_EQ(IsOpenableWebAddress(c.address), c.openable) << PrintableAddress(c.address);
}

TEST(WebAddress, ControlBytesAndBackslashesAreEscapedForTheLog)
{
    // Bytes above 0x7f, here the two of a UTF-8 letter, pass through unescaped.
    EXPECT_EQ(PrintableAddress("https://a.example/caf\xC3\xA9"), "https://a.example/caf\xC3\xA9");
    // The backslash itself becomes \x5c, so a literal "\x0a" in an address cannot be mistaken for
    // an escaped newline.
    EXPECT_EQ(PrintableAddress("a\nb\x1b[2J\\c\x7f"), "a\\x0ab\\x1b[2J\\x5cc\\x7f");
}

// A launcher that records what reached the desktop instead of starting a browser.
struct RecordingLauncher {
    std::vector<std::string> opened;
    bool answer = true;
    rkUrlOpenerLinux::Launcher Get()
    {
        // The lambda keeps a pointer to this recorder, which must stay in place while an opener
        // may call it. It reads the answer at each call, so a test can change it after building
        // the opener.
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
    // Three refusals give three lines, the null address included; the assertion stops the test
    // before the indexing below could run past the end.
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_THAT(log.Lines()[0], testing::HasSubstr("refused to open \"file:///home/player/run.desktop\""));
    EXPECT_THAT(log.Lines()[1], testing::HasSubstr("x:\\x1b]0;pwned\\x07"));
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
        // The block ends this capture before the later one starts.
        LogCapture log;
        EXPECT_FALSE(kernel.OpenURL("https://hexmarch.example/"));
        EXPECT_TRUE(log.Reported("no web address can be opened here"));
    }
    RecordingLauncher launcher;
    // The kernel takes the opener, while the recorder stays with the test to be read afterwards.
    kernel.SetUrlOpener(std::make_unique<rkUrlOpenerLinux>(launcher.Get()));
    EXPECT_TRUE(kernel.OpenURL("https://hexmarch.example/"));
    // Created after the accepted address, so the refusal found in it belongs to the ftp one.
    LogCapture log;
    EXPECT_FALSE(kernel.OpenURL("ftp://hexmarch.example/"));
    EXPECT_TRUE(log.Reported("refused to open"));
    EXPECT_THAT(launcher.opened, testing::ElementsAre("https://hexmarch.example/"));
}

} // namespace

// The shell's alerts without a display: what each one asks, and what follows each answer.
#include "framework/kernel/IUrlOpener.h"
#include "framework/kernel/Kernel.h"
#include "platform/linux/services/AlertPresenter.h"
#include "platform/linux/services/LangNote.h"
#include "platform/linux/services/Review.h"
#include "platform/linux/window/SdlAlertPresenter.h"
#include "platform/linux/services/UserLocale.h"
#include "platform/linux/services/rkAlertView.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "platform/linux/services/rkUserDefaults.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records each alert and answers with the button the test chose.
class ScriptedPresenter : public IAlertPresenter {
public:
    // Returns the chosen answer without looking at the alert's buttons, so a test can also give an
    // index the alert has no button for, or -1 for an alert closed without one.
    int Show(const AlertRequest& alert) override
    {
        shown.push_back(alert);
        return answer;
    }
    std::vector<AlertRequest> shown;
    int answer = 0;
};

class RecordingDelegate : public rkAlertDelegate {
public:
    void OnAlertButton(int buttonIndex) override { chosen.push_back(buttonIndex); }
    std::vector<int> chosen;
};

class RecordingOpener : public IUrlOpener {
public:
    // Writes into a vector the test owns: the opener itself goes to the kernel in a unique_ptr, so
    // the test keeps no handle to read the addresses from.
    explicit RecordingOpener(std::vector<std::string>& opened) : m_opened(opened) {}
    bool OpenURL(const char* address) override
    {
        m_opened.emplace_back(address);
        return true;
    }

private:
    std::vector<std::string>& m_opened;
};

TEST(AlertView, ShowsTheTitlesUpToTheFirstMissingOneAndReportsTheChosenButton)
{
    // An empty title ends the row just as a null one does: "OK", "", "Help" shows OK alone.
    const struct {
        const char* btn1 = nullptr;
        const char* btn2 = nullptr;
        const char* btn3 = nullptr;
        std::vector<std::string> buttons;
    } cases[] = {
        {"Cancel", "Retry", "Help", {"Cancel", "Retry", "Help"}},
        {"Cancel", "Retry", nullptr, {"Cancel", "Retry"}},
        {"Cancel", nullptr, "Help", {"Cancel"}}, // indices never shift past a gap
        {"OK", "", "Help", {"OK"}},
    };
    ScriptedPresenter presenter;
    presenter.answer = 1;
    // Alerts go to this presenter while the scope lives. The next test opens no scope and gets the
    // logged answer instead.
    const CAlertPresenterScope scope(presenter);
    RecordingDelegate delegate;
    rkAlertView& view = rkAlertView::sharedAlertView();
    EXPECT_EQ(&view, &rkAlertView::sharedAlertView());
    view.setAlertDelegate(&delegate);
    for (const auto& c : cases) {
        view.showAlert("Supply", "The convoy is late.", c.btn1, c.btn2, c.btn3);
        ASSERT_FALSE(presenter.shown.empty());
        EXPECT_EQ(presenter.shown.back().title, "Supply");
        EXPECT_EQ(presenter.shown.back().message, "The convoy is late.");
        EXPECT_EQ(presenter.shown.back().buttons, c.buttons);
    }
    // Four ones for four cases: the view passes the presenter's index on as it is, even where
    // "Cancel" or "OK" was the one button shown.
    EXPECT_THAT(delegate.chosen, testing::ElementsAre(1, 1, 1, 1));
    // The view is shared by the tests, so it must let go of this local delegate before the
    // function returns.
    view.setAlertDelegate(nullptr);
    view.showAlert("Supply", nullptr, "OK", nullptr, nullptr); // nobody to tell
    EXPECT_EQ(presenter.shown.back().message, "");
}

TEST(AlertView, WithoutADisplayTheAlertIsLoggedAndAnsweredWithItsCancelButton)
{
    RecordingDelegate delegate;
    rkAlertView& view = rkAlertView::sharedAlertView();
    view.setAlertDelegate(&delegate);
    {
        LogCapture log;
        view.showAlert("Supply", "The convoy is late.", "Wait", "Send escorts", nullptr);
        EXPECT_TRUE(log.Noted("alert \"Supply\" (The convoy is late.)"));
        EXPECT_TRUE(log.Noted("answered \"Wait\""));
        // Lines() leaves out what Noted() finds: both notes above were logged, yet it is empty.
        EXPECT_THAT(log.Lines(), testing::IsEmpty()) << "an alert nobody sees is no error";
        // "Wait" above gave the delegate a 0. This alert must add nothing, so the list ends as {0}
        // and not {0, 0}.
        view.showAlert("Supply", "Nothing to press.", nullptr, nullptr, nullptr);
    }
    view.setAlertDelegate(nullptr);
    EXPECT_THAT(delegate.chosen, testing::ElementsAre(0)) << "an alert without buttons has no answer";
}

// SDL's message box needs a display; where it cannot open one the alert is cancelled as headless.
TEST(AlertView, AMessageBoxThatCannotBeShownFallsBackToTheLoggedAnswer)
{
    // SDL looks for a display through these two, X11's and Wayland's. With one of them set, a run
    // on a desktop could open a real box and wait for a click.
    const ScopedEnvironment noDisplay{"DISPLAY", "WAYLAND_DISPLAY"};
    CSdlAlertPresenter presenter(nullptr);
    LogCapture log;
    // The answer is 0, the index of "OK", so the caller gets a usable button index although no box
    // came up.
    EXPECT_EQ(presenter.Show({"Note", "text", {"OK", "Later"}}), 0);
    EXPECT_TRUE(log.Reported("alert \"Note\" cannot be shown"));
    EXPECT_TRUE(log.Noted("answered \"OK\""));
}

// The first three fields are values for environment variables, null where the case gives the
// variable none. The other two are what is expected: the language code and whether the note
// appears.
struct LanguageCase {
    const char* language = nullptr;
    const char* lcAll = nullptr;
    const char* lang = nullptr;
    const char* code = nullptr;
    bool noteShown = false;
};

// GoogleTest finds this function by argument-dependent lookup and names a failing case with it. A
// null is printed as "-", since streaming a null const char* is undefined; an empty string prints
// as nothing, which keeps the two apart.
void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " " << (c.lang ? c.lang : "-");
}

class LanguageNote : public testing::TestWithParam<LanguageCase> {
protected:
    // LC_MESSAGES is listed although no case sets it: a value from the session that runs the tests
    // could otherwise decide the language. As a member this spans the whole test body, which
    // changes the other three.
    ScopedEnvironment m_environment{"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
};

TEST_P(LanguageNote, IsShownOnlyForLanguagesTheGameHasNoTextsFor)
{
    ScopedEnvironment::Set("LANGUAGE", GetParam().language);
    ScopedEnvironment::Set("LC_ALL", GetParam().lcAll);
    ScopedEnvironment::Set("LANG", GetParam().lang);
    EXPECT_EQ(PreferredLanguageCode(), GetParam().code);
    ScriptedPresenter presenter;
    const CAlertPresenterScope scope(presenter);
    LangNote::sharedLangNote().showNote();
    if (!GetParam().noteShown) {
        EXPECT_THAT(presenter.shown, testing::IsEmpty());
        return;
    }
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].title, "Note");
    EXPECT_EQ(presenter.shown[0].message,
              "Sorry,Our game does not match your system language. If you want to play this game in English,please "
              "change your system language into English and then back to your original language.");
    EXPECT_THAT(presenter.shown[0].buttons, testing::ElementsAre("OK"));
}

// The rows fix the precedence. LANGUAGE beats LANG ("ko:en" over fr_FR gives "ko"), LC_ALL beats
// LANG (zh_CN over de_DE gives "zh"), and an empty LANGUAGE is passed over for LANG. Of a LANGUAGE
// list the first entry counts: "pt_BR:en" gives "pt" and the note, though English comes next.
// Letter case, region, encoding and "@latin" drop out, while "C", "POSIX" and no setting at all
// count as English.
INSTANTIATE_TEST_SUITE_P(
    Locales, LanguageNote,
    testing::Values(LanguageCase{nullptr, nullptr, "en_GB.UTF-8", "en", false},
                    LanguageCase{nullptr, nullptr, "de_DE.UTF-8", "de", true},
                    LanguageCase{nullptr, "zh_CN.UTF-8", "de_DE.UTF-8", "zh", false},
                    LanguageCase{nullptr, nullptr, "ja_JP", "ja", false},
                    LanguageCase{"ko:en", nullptr, "fr_FR.UTF-8", "ko", false},
                    LanguageCase{"pt_BR:en", nullptr, "en_US.UTF-8", "pt", true},
                    LanguageCase{"", nullptr, "FR_ca", "fr", true},
                    LanguageCase{nullptr, nullptr, "sr@latin", "sr", true},
                    LanguageCase{nullptr, nullptr, "C.UTF-8", "en", false},
                    LanguageCase{nullptr, "POSIX", nullptr, "en", false},
                    LanguageCase{nullptr, nullptr, nullptr, "en", false}));

// Runs the shared Review against a kernel whose opener just records, with a documents folder of
// its own for each test, so no earlier answer is stored. The opener holds a reference to m_opened,
// so the destructor ends the kernel while that vector still exists.
class ReviewPrompt : public testing::Test {
protected:
    ReviewPrompt()
    {
        rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{m_documents.Path(), m_documents.Path()}));
        CKernel::CreateInstance(CKernelRegistration()).SetUrlOpener(std::make_unique<RecordingOpener>(m_opened));
    }
    ~ReviewPrompt() override
    {
        CKernel::DestroyInstance();
        rkFileUtils::SetInstance(nullptr);
    }

    // The answers in the tests index these buttons: 0 is "Later", 1 "Review", 2 "Never". The
    // number 4711 comes back in the address that "Review" opens.
    void Ask() { Review::sharedReview().reviewFor(4711, "Enjoying the war?", "Later", "Review", "Never"); }

    TempDirectory m_documents;
    ScriptedPresenter m_presenter;
    // Must stay below m_presenter: members are destroyed in reverse order, so the scope ends
    // before the presenter it refers to.
    CAlertPresenterScope m_scope{m_presenter};
    std::vector<std::string> m_opened;
};

TEST_F(ReviewPrompt, AsksWithItsThreeButtonsCancelFirst)
{
    Ask();
    ASSERT_EQ(m_presenter.shown.size(), 1u);
    EXPECT_EQ(m_presenter.shown[0].title, "Enjoying the war?");
    EXPECT_EQ(m_presenter.shown[0].message, "");
    EXPECT_THAT(m_presenter.shown[0].buttons, testing::ElementsAre("Later", "Review", "Never"));
}

TEST_F(ReviewPrompt, EachAnswerDecidesWhetherItAsksAgainAndWhatOpens)
{
    const struct {
        int answer = 0;
        bool asksAgain = false;
        std::vector<std::string> opened;
    } cases[] = {
        {0, true, {}},
        {1, false, {"https://hexmarch.example/review?app=4711"}},
        {2, false, {}},
        {-1, true, {}}, // closed without a button
    };
    for (const auto& c : cases) {
        // Answers 1 and 2 leave this key set, which would silence the rows after them, so each row
        // starts by clearing it.
        ASSERT_TRUE(rkUserDefaults::SetBool(Review::kNeverRateKey, false));
        m_opened.clear();
        m_presenter.shown.clear();
        m_presenter.answer = c.answer;
        Ask();
        EXPECT_EQ(m_opened, c.opened) << "answer " << c.answer;
        EXPECT_EQ(rkUserDefaults::GetBool(Review::kNeverRateKey), !c.asksAgain) << "answer " << c.answer;
        // A second call shows whether the key is obeyed: answers 0 and -1 bring the alert count to
        // 2, while 1 and 2 leave it at 1.
        Ask();
        EXPECT_EQ(m_presenter.shown.size(), c.asksAgain ? 2u : 1u) << "answer " << c.answer;
    }
}

// The choice outlives the run: it is in the documents folder, beside what else the shell keeps.
TEST_F(ReviewPrompt, NeverAskingAgainIsKeptInTheUserDefaultsFile)
{
    {
        // One setting that Review knows nothing of and one line without "=". The block closes the
        // stream, so the text is in the file before Ask reads and rewrites it.
        std::ofstream file(m_documents.File(rkUserDefaults::kFileName));
        file << "seesion_idx=7\nnot a setting\n";
    }
    m_presenter.answer = 2;
    Ask();
    // The rewrite keeps the other setting, drops the line that is none, and puts neverRate first
    // although it was added last.
    EXPECT_EQ(ReadWholeFile(m_documents.File(rkUserDefaults::kFileName)), "neverRate=1\nseesion_idx=7\n");
}

TEST_F(ReviewPrompt, AFailedWriteIsReportedAndTheNextStartAsksAgain)
{
    // A folder under the file's name makes the write fail for every user, even root, whom
    // permission bits would not stop.
    std::filesystem::create_directory(m_documents.File(rkUserDefaults::kFileName));
    m_presenter.answer = 2;
    LogCapture log;
    Ask();
    EXPECT_THAT(log.Lines(), testing::Not(testing::IsEmpty()));
    Ask();
    // The choice is not remembered in memory either: as nothing could be stored, even the same run
    // asks a second time.
    EXPECT_EQ(m_presenter.shown.size(), 2u);
}

} // namespace

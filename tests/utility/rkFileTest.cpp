#include "utility/rkFile.h"

#include "tests/support/HangGuard.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(rkFile, OperationsOnAClosedFileDoNothing)
{
    rkFile file;
    char buffer[4];
    EXPECT_FALSE(file.Open(nullptr, "rb"));
    EXPECT_FALSE(file.Read(buffer, 4));
    EXPECT_FALSE(file.Write("abcd", 4));
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(file.Close(), 0);
}

TEST(rkFile, GetSizeKeepsTheReadPosition)
{
    TempDirectory folder;
    const std::string path = folder.Write("data.bin", "abcdefgh");
    rkFile file;
    ASSERT_TRUE(file.Open(path.c_str(), "rb"));
    char half[5] = {};
    ASSERT_TRUE(file.Read(half, 4));
    EXPECT_EQ(file.GetSize(), 8);
    char rest[5] = {};
    ASSERT_TRUE(file.Read(rest, 4));
    EXPECT_STREQ(rest, "efgh");
    EXPECT_FALSE(file.Read(rest, 1)) << "a short read is a failure";
}

// What stands where a file is expected must not hang the reader nor be taken for a file.
TEST(rkFile, ReadsOnlyRegularFilesAndSaysWhatStandsThereInstead)
{
    TempDirectory folder;
    folder.Write("plain.bin", "abc");
    std::filesystem::create_directory(folder.File("folder"));
    ASSERT_EQ(::mkfifo(folder.File("pipe").c_str(), 0600), 0);
    const struct {
        const char* name = nullptr;
        bool opens = false;
        const char* error = nullptr;
    } cases[] = {
        {"plain.bin", true, ""},
        {"nothing.bin", false, "does not exist"},
        {"folder", false, "is a folder"},
        {"pipe", false, "is not a regular file"},
    };
    for (const auto& c : cases) {
        rkFile file;
        EXPECT_EQ(file.Open(folder.File(c.name).c_str(), "rb"), c.opens) << c.name;
        EXPECT_EQ(file.GetOpenError(), c.error) << c.name;
    }
    rkFile plain;
    ASSERT_TRUE(plain.Open(folder.File("plain.bin").c_str(), "rb"));
    char bytes[4] = {};
    EXPECT_TRUE(plain.Read(bytes, 3));
    EXPECT_STREQ(bytes, "abc");
}

// A file opened for writing is refused as a reader is: a FIFO without a reader, a folder, a link
// (which would write another file), all at once and with the reason.
TEST(rkFile, WritesOnlyRegularFilesAndNeverThroughALink)
{
    const HangGuard guard(60);
    TempDirectory folder;
    const std::string target = folder.Write("other.sav", "other");
    std::filesystem::create_directory(folder.File("folder"));
    ASSERT_EQ(::mkfifo(folder.File("pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink(target, folder.File("link"));
    const struct {
        const char* name = nullptr;
        const char* error = nullptr;
    } cases[] = {
        {"folder", "is a folder"},
        {"pipe", "is not a regular file"},
        {"link", "is a symbolic link"},
    };
    for (const auto& c : cases) {
        rkFile file;
        EXPECT_FALSE(file.Open(folder.File(c.name).c_str(), "wb")) << c.name;
        EXPECT_EQ(file.GetOpenError(), c.error) << c.name;
    }
    EXPECT_EQ(ReadWholeFile(target), "other");
    rkFile fresh;
    ASSERT_TRUE(fresh.Open(folder.File("new.bin").c_str(), "wb"));
    EXPECT_TRUE(fresh.Write("abc", 3));
    EXPECT_EQ(fresh.Close(), 0);
    EXPECT_EQ(ReadWholeFile(folder.File("new.bin")), "abc");
}

TEST(WriteFileAtomically, ReplacesTheOldFileAndLeavesNoTemporary)
{
    TempDirectory folder;
    const std::string path = folder.Write("save.sav", "old");
    ASSERT_TRUE(WriteFileAtomically(path, "new content", 11));
    EXPECT_EQ(ReadWholeFile(path), "new content");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(WriteFileAtomically, AnInterruptedEarlierWriteLosesNothing)
{
    // A crash between writing the temporary file and renaming it leaves the old file whole.
    TempDirectory folder;
    const std::string path = folder.Write("save.sav", "old");
    folder.Write("save.sav.tmp", "half-writ");
    EXPECT_EQ(ReadWholeFile(path), "old");
    ASSERT_TRUE(WriteFileAtomically(path, "new", 3));
    EXPECT_EQ(ReadWholeFile(path), "new");
}

// Whatever stands at the temporary name is neither waited on nor written through: the save goes
// to a file created new, and only the saved file changes. A folder there cannot be removed: the
// save fails and says so, and the old file stands.
TEST(WriteFileAtomically, NothingAtTheTemporaryNameIsOpenedOrWrittenThrough)
{
    const HangGuard guard(60);
    const struct {
        const char* what = nullptr;
        void (*place)(const TempDirectory& folder, const std::string& temporary) = nullptr;
        bool saved = false;
    } cases[] = {
        {"a FIFO", [](const TempDirectory&, const std::string& t) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); }, true},
        {"a link to another save",
         [](const TempDirectory& f, const std::string& t) { std::filesystem::create_symlink(f.File("other.sav"), t); },
         true},
        {"a dangling link",
         [](const TempDirectory& f, const std::string& t) { std::filesystem::create_symlink(f.File("gone.sav"), t); },
         true},
        {"a link loop", [](const TempDirectory&, const std::string& t) { std::filesystem::create_symlink(t, t); }, true},
        {"a folder", [](const TempDirectory&, const std::string& t) { std::filesystem::create_directory(t); }, false},
    };
    for (const auto& c : cases) {
        TempDirectory folder;
        const std::string path = folder.Write("save.sav", "old");
        folder.Write("other.sav", "other");
        c.place(folder, path + ".tmp");
        LogCapture log;
        EXPECT_EQ(WriteFileAtomically(path, "new", 3), c.saved) << c.what;
        EXPECT_EQ(ReadWholeFile(path), c.saved ? "new" : "old") << c.what;
        EXPECT_EQ(ReadWholeFile(folder.File("other.sav")), "other") << c.what;
        EXPECT_FALSE(std::filesystem::exists(folder.File("gone.sav"))) << c.what;
        EXPECT_EQ(log.Reported("save.sav.tmp"), !c.saved) << c.what;
        if (c.saved) {
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path + ".tmp"))) << c.what;
        }
    }
}

// The saved name itself may be a link: the link is replaced by the file, what it pointed at stays.
TEST(WriteFileAtomically, ALinkAtTheSavedNameIsReplacedNotFollowed)
{
    TempDirectory folder;
    const std::string other = folder.Write("other.sav", "other");
    const std::string path = folder.File("save.sav");
    std::filesystem::create_symlink(other, path);
    ASSERT_TRUE(WriteFileAtomically(path, "new", 3));
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(ReadWholeFile(path), "new");
    EXPECT_EQ(ReadWholeFile(other), "other");
}

TEST(WriteFileAtomically, AnOwnerOnlyFileIsPrivateFromItsTemporaryOn)
{
    // A temporary file left readable by an interrupted write must not make the new file readable.
    TempDirectory folder;
    const std::string path = folder.File("identity");
    folder.Write("identity.tmp", "left over");
    std::filesystem::permissions(folder.File("identity.tmp"), std::filesystem::perms::all);
    ASSERT_TRUE(WriteFileAtomically(path, "secret", 6, FileAccess::OwnerOnly));
    EXPECT_EQ(ReadWholeFile(path), "secret");
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(WriteFileAtomically, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    // A file-size limit makes the write fail even for root, who may write into read-only folders;
    // it is set in a child process so that the test program keeps writing freely.
    TempDirectory folder;
    const std::string path = folder.Write("save.sav", "old");
    const std::string content(4096, 'n');
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN); // the write then fails with EFBIG instead of killing the child
        const rlimit limit{16, 16};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(2);
        LogCapture log;
        const bool written = WriteFileAtomically(path, content.data(), content.size());
        ::_exit(!written && log.Reported("save.sav") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must fail and say which file";
    EXPECT_EQ(ReadWholeFile(path), "old");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(WriteFileAtomically, AMissingFolderIsReported)
{
    TempDirectory folder;
    LogCapture log;
    EXPECT_FALSE(WriteFileAtomically(folder.File("no/such/folder/save.sav"), "x", 1));
    EXPECT_TRUE(log.Reported("save.sav"));
}

} // namespace

/*
 * Checks how a device gets its identifier and how that identifier is kept in "device.uuid" in the
 * documents folder. GetDeviceUDID gives the machine's own identifier, SaveKeychainUUID and
 * LoadKeychainUUID write and read the kept one, and GetDeviceUUID prefers the kept one and falls
 * back on the machine's. The functions take no folder, so the fixture installs file utilities
 * pointing at temporary folders for the life of a test.
 */
#include "platform/linux/files/DeviceIdentity.h"

#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/support/HangGuard.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

class DeviceIdentityTest : public testing::Test {
protected:
    DeviceIdentityTest()
    {
        rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{bundle.Path(), documents.Path()}));
    }
    ~DeviceIdentityTest() override { rkFileUtils::SetInstance(nullptr); }

    TempDirectory bundle;
    TempDirectory documents;
};

// Accepts 36 characters in groups of 8-4-4-4-12 hex digits of either case, which puts the dashes
// at 8, 13, 18 and 23.
bool LooksLikeAUuid(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // The comparison works both ways: a missing dash fails, and so does a dash where a digit
        // belongs.
        if (dash != (text[i] == '-') || (!dash && !std::isxdigit(static_cast<unsigned char>(text[i]))))
            return false;
    }
    return true;
}

TEST_F(DeviceIdentityTest, NothingKeptGivesAFreshUuidEachTimeAndKeepsNone)
{
    std::string first, second;
    // False means that nothing was kept, yet the string is still filled with a usable UUID.
    EXPECT_FALSE(LoadKeychainUUID(first));
    EXPECT_FALSE(LoadKeychainUUID(second));
    EXPECT_TRUE(LooksLikeAUuid(first)) << first;
    EXPECT_NE(first, second);
    EXPECT_FALSE(std::filesystem::exists(documents.File("device.uuid")));
    std::string device, again;
    EXPECT_TRUE(GetDeviceUDID(device));
    EXPECT_TRUE(GetDeviceUDID(again));
    EXPECT_TRUE(LooksLikeAUuid(device)) << device;
    EXPECT_EQ(device, again) << "the same machine, the same identifier";
}

TEST_F(DeviceIdentityTest, TheKeptUuidTravelsWithTheDocumentsFolder)
{
    const std::string uuid = GetDeviceUUID();
    EXPECT_TRUE(LooksLikeAUuid(uuid)) << uuid;
    // The file must be readable and writable by its owner alone, mode 0600.
    EXPECT_EQ(std::filesystem::status(documents.File("device.uuid")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::string loaded;
    EXPECT_TRUE(LoadKeychainUUID(loaded));
    EXPECT_EQ(loaded, uuid);

    // Another machine's kept identity, copied with its documents, is the one used here.
    const std::string elsewhere = "0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9";
    ASSERT_TRUE(SaveKeychainUUID(elsewhere));
    EXPECT_EQ(GetDeviceUUID(), elsewhere);
    // A damaged item is replaced by the device's own identifier.
    documents.Write("device.uuid", "not a uuid\n");
    std::string device;
    GetDeviceUDID(device);
    EXPECT_EQ(GetDeviceUUID(), device);
    // Asked twice, so that the answer also holds once the damaged item has been dealt with.
    EXPECT_EQ(GetDeviceUUID(), device);
}

// Whatever stands at "device.uuid" instead of the kept identity is refused at once, never waited
// on: the device's own identifier is used, and no other file changes.
TEST_F(DeviceIdentityTest, SomethingElseAtTheKeptNameIsNeitherWaitedOnNorFollowedWhenWritten)
{
    // Opening a FIFO for reading normally blocks until a writer appears, so a regression here
    // would hang rather than fail.
    const HangGuard guard(60);
    std::string device;
    GetDeviceUDID(device);
    const struct {
        const char* what = nullptr;
        void (*place)(const TempDirectory& documents, const std::string& path) = nullptr;
        // Whether an identity can be loaded once GetDeviceUUID has run: the FIFO and the links
        // give way to a kept file, the folder stays and nothing is kept.
        bool kept = false;
    } cases[] = {
        {"a FIFO", [](const TempDirectory&, const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, true},
        {"a link to a save",
         [](const TempDirectory& d, const std::string& p) { std::filesystem::create_symlink(d.File("other.sav"), p); },
         true},
        {"a dangling link",
         [](const TempDirectory& d, const std::string& p) { std::filesystem::create_symlink(d.File("gone"), p); }, true},
        {"a folder", [](const TempDirectory&, const std::string& p) { std::filesystem::create_directory(p); }, false},
    };
    for (const auto& c : cases) {
        // Removes a link itself, not its target, and copes with the folder case and with a name
        // that does not exist yet.
        std::filesystem::remove_all(documents.File("device.uuid"));
        const std::string other = documents.Write("other.sav", "another save");
        c.place(documents, documents.File("device.uuid"));
        EXPECT_EQ(GetDeviceUUID(), device) << c.what;
        // Writing through the link would have overwritten this save; through the dangling link it
        // would have created "gone", which the next check rules out.
        EXPECT_EQ(ReadWholeFile(other), "another save") << c.what;
        EXPECT_FALSE(std::filesystem::exists(documents.File("gone"))) << c.what;
        std::string kept;
        EXPECT_EQ(LoadKeychainUUID(kept), c.kept) << c.what;
    }
}

// A text the load would not take back is refused at the keeping, and the kept identity stays.
TEST_F(DeviceIdentityTest, ATextThatIsNoUuidIsNotKept)
{
    const std::string kept = "0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9";
    ASSERT_TRUE(SaveKeychainUUID(kept));
    // In turn: empty, the wrong shape, one digit short at 35 characters, a last character that is
    // not hex, and a space where the first dash belongs.
    for (const char* text : {"", "round-trip-device", "0A1B2C3D-4E5F-4061-8273-8495A6B7C8D",
                             "0A1B2C3D-4E5F-4061-8273-8495A6B7C8DZ", "0A1B2C3D 4E5F-4061-8273-8495A6B7C8D9"}) {
        EXPECT_FALSE(SaveKeychainUUID(text)) << text;
        EXPECT_EQ(GetDeviceUUID(), kept) << text;
    }
}

} // namespace

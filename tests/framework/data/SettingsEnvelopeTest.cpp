/*
 * Tests the encrypted settings files from the cipher up to the finished text. The cipher is
 * compared with a published vector, then logical names are mapped to stored ones, and finally
 * ReadSettingsFile reads envelopes that the tests sealed and wrote themselves. A TestBundle has to
 * exist before a read, since it supplies the folder that is read from. A good envelope comes from
 * SealSettingsEnvelope with the game's cipher; bad ones are cut, have one bit flipped or are
 * sealed with a slightly different cipher. A refused file gives null and one log line.
 */
#include "framework/data/format/Aes256Cbc.h"
#include "framework/data/format/SettingsEnvelope.h"
#include "framework/data/format/SettingsFile.h"
#include "tests/framework/data/TestBundle.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>

namespace {

// Two digits make one byte, so "603d" gives 0x60 and 0x3d. A single digit left at the end is
// dropped by the loop condition.
std::vector<unsigned char> FromHex(const std::string& hex)
{
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Three cipher blocks and more, so that a change in the first block leaves the padding intact.
const std::string kTable = R"([{"Id":1,"Type":2,"Lv":3},{"Id":4,"Type":5,"Lv":6},{"Id":7,"Type":8,"Lv":9}])";

TEST(Aes256Cbc, MatchesTheStandardTestVectorAndAddsOnePaddingBlock)
{
    // FIPS SP 800-38A, F.2.5 (CBC-AES256): with 64 bytes of input the padding is one whole block.
    const auto key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const auto vector = FromHex("000102030405060708090a0b0c0d0e0f");
    const auto plaintext = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                   "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const auto expected = FromHex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
                                  "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");

    // Padding is always added, so input that already fills its blocks grows by a whole one: 64
    // bytes become 80, and the output buffer needs that room.
    std::vector<unsigned char> ciphertext(plaintext.size() + 16);
    ASSERT_EQ(EncryptAes256Cbc(plaintext.data(), 64, key.data(), vector.data(), ciphertext.data()), 80);
    // The published vector has no padding, so only the first 64 bytes can be compared.
    EXPECT_EQ(std::vector<unsigned char>(ciphertext.begin(), ciphertext.begin() + 64), expected);

    std::vector<unsigned char> decrypted(80 + 16);
    ASSERT_EQ(DecryptAes256Cbc(ciphertext.data(), 80, key.data(), vector.data(), decrypted.data()), 64);
    EXPECT_EQ(std::vector<unsigned char>(decrypted.begin(), decrypted.begin() + 64), plaintext);

    // Without the padding block, the end of the plaintext itself is taken for padding. Its last
    // byte 0x10 would mean sixteen bytes of that value, but the byte before it is 0x37, so the
    // result is -1.
    EXPECT_EQ(DecryptAes256Cbc(ciphertext.data(), 64, key.data(), vector.data(), decrypted.data()), -1)
        << "without its padding block the last block's padding is wrong";
    // A negative length must be refused as such, although -16 is a multiple of the block size.
    EXPECT_EQ(DecryptAes256Cbc(ciphertext.data(), -16, key.data(), vector.data(), decrypted.data()), -1);
}

TEST(MapSettingsPath, KeepsTheNameFromItsFirstSlash)
{
    // What stands before the first slash is replaced by "data" and the rest is kept, so
    // "config/sub/def_map.xml" keeps its inner folder. A leading slash counts as the first one.
    // Without a slash there is no stored name.
    const struct {
        const char* logical = nullptr;
        const char* stored = nullptr; // null: no stored name
    } cases[] = {
        {"json/BuffSettings.json", "data/BuffSettings.json"},
        {"config/def_map.xml", "data/def_map.xml"},
        {"config/sub/def_map.xml", "data/sub/def_map.xml"},
        {"/abs.xml", "data/abs.xml"},
        {"def_map.xml", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const char* stored = MapSettingsPath(c.logical);
        if (c.stored)
            EXPECT_STREQ(stored, c.stored) << c.logical;
        else
            EXPECT_EQ(stored, nullptr) << c.logical;
    }
}

TEST(ReadSettingsFile, ReadsBackWhatWasSealedAsATerminatedText)
{
    // The lengths cover the padding cases: 16 bytes fill a block exactly, 4000 span many blocks,
    // and the empty text must come back as an empty text and not as null.
    TestBundle bundle;
    for (const std::string& text : {kTable, std::string("[]"), std::string("<maps/>"), std::string(),
                                    std::string(16, 'x'), std::string(4000, 'y')}) {
        bundle.WriteTable("json/Table.json", text);
        // The odd start value reveals a length that was never written, which a start of 0 would
        // hide for the empty text.
        size_t length = 12345;
        const std::unique_ptr<char[]> plaintext = ReadSettingsFile("json/Table.json", &length);
        ASSERT_NE(plaintext, nullptr) << text.size() << " bytes";
        EXPECT_EQ(length, text.size());
        EXPECT_EQ(std::string(plaintext.get()), text);
    }
}

TEST(ReadSettingsFile, IgnoresTheUnusedBytes)
{
    TestBundle bundle;
    std::vector<unsigned char> envelope = SealSettingsEnvelope(kTable, GameSettingsCipher());
    // These are the last 4 bytes of the 20-byte header. The file must still be accepted, so
    // neither the digest nor the decryption may depend on them.
    std::memset(envelope.data() + 16, 0xA5, 4);
    bundle.WriteBytes("data/Table.json", envelope);
    const std::unique_ptr<char[]> plaintext = ReadSettingsFile("json/Table.json");
    ASSERT_NE(plaintext, nullptr);
    EXPECT_EQ(std::string(plaintext.get()), kTable);
}

// Changes a copy of the game's cipher, so each case differs from the real one in a single bit.
SettingsCipher OtherCipher(const std::function<void(SettingsCipher&)>& change)
{
    SettingsCipher cipher = GameSettingsCipher();
    change(cipher);
    return cipher;
}

TEST(ReadSettingsFile, RefusesBadFilesAndNamesTheTable)
{
    using Bytes = std::vector<unsigned char>;
    const Bytes good = SealSettingsEnvelope(kTable, GameSettingsCipher());
    const auto sealedWith = [](const SettingsCipher& cipher) { return SealSettingsEnvelope(kTable, cipher); };
    // Flips the lowest bit of one byte. Offset 3 lies in the stored digest, and offset 20 is the
    // first cipher byte after the header.
    const auto changed = [&good](size_t offset) {
        Bytes bytes = good;
        bytes[offset] ^= 0x01;
        return bytes;
    };
    const struct {
        const char* what = nullptr;
        std::optional<Bytes> stored;      // nullopt: no file at all
        // Two reasons are listed where a wrong final block usually breaks the padding but can look
        // valid by chance, and then the digest must catch it. A changed vector or first cipher
        // block leaves the final block intact, so only the digest can notice. The table has 76
        // bytes and encrypts to 80; cutting 5 leaves 75, which is no whole number of blocks.
        std::vector<std::string> reasons; // one of them is logged
    } cases[] = {
        {"missing", std::nullopt, {"is missing"}},
        {"empty", Bytes{}, {"too short"}},
        {"shorter than its header", Bytes(good.begin(), good.begin() + 19), {"too short"}},
        {"header alone", Bytes(good.begin(), good.begin() + 20), {"holds no data"}},
        {"cut inside a block", Bytes(good.begin(), good.end() - 5), {"truncated"}},
        {"cut at a block", Bytes(good.begin(), good.end() - 16), {"does not decrypt", "digest"}},
        {"stored digest changed", changed(3), {"digest"}},
        {"first cipher block changed", changed(20), {"digest"}},
        {"last cipher block changed", changed(good.size() - 1), {"does not decrypt", "digest"}},
        {"another key",
         sealedWith(OtherCipher([](SettingsCipher& c) { c.key[0] ^= 0x20; })),
         {"does not decrypt", "digest"}},
        {"another vector", sealedWith(OtherCipher([](SettingsCipher& c) { c.vector[5] ^= 0x20; })), {"digest"}},
        {"another integrity constant",
         sealedWith(OtherCipher([](SettingsCipher& c) { c.integrityConstant[3] ^= 0x20; })),
         {"digest"}},
    };
    for (const auto& c : cases) {
        // A new bundle for each case keeps the file of the previous one from being read, which
        // matters most for the missing file.
        TestBundle bundle;
        if (c.stored)
            bundle.WriteBytes("data/BuffSettings.json", *c.stored);
        LogCapture log;
        EXPECT_EQ(ReadSettingsFile("json/BuffSettings.json"), nullptr) << c.what;
        // Exactly one line is wanted, so a failure is not logged again by a later step. The ASSERT
        // also guards the access to the first line.
        ASSERT_EQ(log.Lines().size(), 1u) << c.what;
        const std::string& line = log.Lines()[0];
        // The log must name the table by its logical name in quotes, not by the stored path below
        // "data".
        EXPECT_NE(line.find("\"json/BuffSettings.json\""), std::string::npos) << c.what << ": " << line;
        bool named = false;
        for (const std::string& reason : c.reasons)
            named = named || line.find(reason) != std::string::npos;
        EXPECT_TRUE(named) << c.what << ": " << line;
    }
}

TEST(ReadSettingsFile, ANameWithoutFolderHasNoFile)
{
    TestBundle bundle;
    // The file lies under exactly the requested name, so a null result shows that an unmapped name
    // is not tried as a path.
    bundle.WriteBytes("BuffSettings.json", SealSettingsEnvelope(kTable, GameSettingsCipher()));
    LogCapture log;
    EXPECT_EQ(ReadSettingsFile("BuffSettings.json"), nullptr);
    EXPECT_TRUE(log.Reported("BuffSettings.json"));
}

} // namespace

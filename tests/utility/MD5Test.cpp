/*
 * Tests the MD5 class in both of its forms: Compute, which digests a buffer in one call and keeps
 * the result in the object, and the static Update and Final, which work on a context held by the
 * caller. Known digests check the one-call form, and the context form is checked by comparing
 * piecewise input with a single update. Further tests fix the byte layout of the result record,
 * the wiping of a finished context and the limits of the hex conversion.
 */
#include "utility/MD5.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace {

// "abcd...zabc..." of the given length: crosses the block and padding boundaries at known places.
std::string Alphabet(size_t length)
{
    // The letters repeat after 26, so index 26 is 'a' again and a length of 55 ends in 'c'.
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += char('a' + i % 26);
    return text;
}

struct DigestCase {
    std::string message;
    const char* hex = nullptr;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DigestCase& c, std::ostream* os)
{
    *os << c.message.size() << " bytes";
}

class MD5Digest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(MD5Digest, MatchesReference)
{
    const DigestCase& c = GetParam();
    CMD5 md5;
    // The digest is checked twice, as the value Compute returns and as the text the object keeps
    // for GetHexDigest.
    EXPECT_EQ(md5.Compute(c.message.data(), uint32_t(c.message.size())), c.hex) << "length " << c.message.size();
    EXPECT_STREQ(md5.GetHexDigest(), c.hex);
}

// The RFC 1321 suite, then lengths around the padding edges: 55 bytes leave room for the length in
// the same block, 56 and 63 do not, 64 and 65 are one block exactly and one byte more.
INSTANTIATE_TEST_SUITE_P(
    Rfc1321AndBlockEdges, MD5Digest,
    ::testing::Values(DigestCase{"", "d41d8cd98f00b204e9800998ecf8427e"},
                      DigestCase{"a", "0cc175b9c0f1b6a831c399e269772661"},
                      DigestCase{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                      DigestCase{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                      DigestCase{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
                      DigestCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                                 "d174ab98d277d9f5a5611c2c9f419d9f"},
                      DigestCase{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                                 "57edf4a22be3c955ac49da2e2107b67a"},
                      DigestCase{Alphabet(55), "0d7ae056b2f015cd7dc67494efd658f1"},
                      DigestCase{Alphabet(56), "31fcfb5165169eb55898e7e4cf34d19a"},
                      DigestCase{Alphabet(63), "1b30c0670c15e7da3c2ba7bce77ebe99"},
                      DigestCase{Alphabet(64), "a2eaf6295c32adc403865fd96a2f182b"},
                      DigestCase{Alphabet(65), "eba2cce0ca8df47e62414a736b3105a2"},
                      DigestCase{Alphabet(119), "b05187e08da41fa3ef16bd56afaafd99"},
                      DigestCase{Alphabet(120), "62af9b597a9f55e16ab2b897387fc052"},
                      DigestCase{Alphabet(128), "3e8c1ccbd71838ef3df4b72e57fb9bf6"}));

TEST(MD5, ResultRecordHoldsDigestZeroHexZero)
{
    // The layout is 16 digest bytes, a zero, 32 hex characters and a zero: 16 + 1 + 32 + 1 = 50.
    // Padding or a reordered field would fail the build here rather than at run time.
    static_assert(sizeof(CMD5::Result) == 50);
    static_assert(offsetof(CMD5::Result, digestEnd) == 16);
    static_assert(offsetof(CMD5::Result, hex) == 17);
    static_assert(offsetof(CMD5::Result, hexEnd) == 49);

    CMD5 md5;
    md5.Compute("abc", 3);
    const CMD5::Result& result = md5.GetResult();
    const uint8_t expected[16] = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                  0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
    EXPECT_EQ(std::memcmp(result.digest, expected, 16), 0);
    EXPECT_EQ(result.digestEnd, '\0');
    // The length is given explicitly, so this compares exactly the 32 characters and leaves the
    // closing zero to the next check.
    EXPECT_EQ(std::string(result.hex, 32), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(result.hexEnd, '\0');
    // This compares addresses, not bytes: GetDigest must point into the object's own record.
    EXPECT_EQ(md5.GetDigest(), result.digest);
}

TEST(MD5, ANewObjectHoldsAZeroRecord)
{
    CMD5 md5;
    const CMD5::Result& result = md5.GetResult();
    const char* bytes = reinterpret_cast<const char*>(&result);
    // Looking at raw bytes covers the whole record, both terminators included.
    EXPECT_TRUE(std::all_of(bytes, bytes + sizeof result, [](char b) { return b == 0; }));
    EXPECT_EQ(CMD5::GetDigestSize(), 16);
}

// Feeding the bytes in pieces of every size must give the one-shot digest: catches faults in the
// carry of partial blocks between updates.
TEST(MD5, PiecewiseUpdatesMatchOneShot)
{
    // 300 bytes are four blocks of 64 and 44 bytes more, so Final has a partial block left to pad.
    const std::string message = Alphabet(300);
    uint8_t whole[16];
    CMD5::Context wholeContext;
    CMD5::Update(wholeContext, message.data(), uint32_t(message.size()));
    CMD5::Final(whole, wholeContext);

    // Sizes up to 130 include pieces shorter than a block, exactly one block (64), exactly two
    // (128) and a little more than two.
    for (size_t piece = 1; piece <= 130; ++piece) {
        CMD5::Context context;
        for (size_t offset = 0; offset < message.size(); offset += piece) {
            // The last piece may be short: pieces of 130 split the message into 130, 130 and 40.
            // Without the limit, Update would read past the end of the message.
            const size_t length = std::min(piece, message.size() - offset);
            CMD5::Update(context, message.data() + offset, uint32_t(length));
        }
        uint8_t digest[16];
        CMD5::Final(digest, context);
        EXPECT_EQ(std::memcmp(digest, whole, 16), 0) << "pieces of " << piece;
    }
}

TEST(MD5, FinalWipesTheContext)
{
    CMD5::Context context;
    CMD5::Update(context, "secret", 6);
    uint8_t digest[16];
    // Final clears the starting state along with the buffered input, so another digest needs a new
    // Context.
    CMD5::Final(digest, context);
    const char* bytes = reinterpret_cast<const char*>(&context);
    EXPECT_TRUE(std::all_of(bytes, bytes + sizeof context, [](char b) { return b == 0; }));
}

TEST(MD5, ToHexWritesLowerCasePairsAndOverwritesTheLastText)
{
    // The longer text goes first on purpose. If "00ab" were written without a new terminator, the
    // "7e" of "ff107e" would still follow it.
    const uint8_t longer[3] = {0xff, 0x10, 0x7e};
    EXPECT_STREQ(CMD5::ToHex(longer, 3), "ff107e");
    const uint8_t bytes[2] = {0x00, 0xAB};
    const char* text = CMD5::ToHex(bytes, 2);
    EXPECT_STREQ(text, "00ab"); // nothing of the longer text is left behind
    EXPECT_STREQ(CMD5::ToHex(bytes, 0), "");
}

TEST(MD5, ToHexStopsWithinItsBuffer)
{
    // 600 bytes would need 1200 characters, more than the buffer holds, so the text is cut after a
    // whole pair and not in the middle of one.
    uint8_t bytes[600];
    std::memset(bytes, 0xcd, sizeof bytes);
    const std::string text = CMD5::ToHex(bytes, sizeof bytes);
    EXPECT_EQ(text.size(), 1022u); // 511 whole pairs fit in 1023 characters
    // Confirms that the text is made of c and d alone, so nothing stray follows the last pair.
    EXPECT_EQ(text.find_first_not_of("cd"), std::string::npos);
}

} // namespace

// The session stream's frames: cut out whole however the bytes arrive, and a stream that cannot be
// a session's refused at once.
#include "platform/linux/nearby/FrameCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace FrameCodec;

// A frame on the wire is four length bytes, low byte first, then the kind byte and the payload.
// The length counts the kind byte, so "hello" becomes a length of 6 and ten bytes in all.
std::vector<uint8_t> Framed(Kind kind, const std::string& payload)
{
    std::vector<uint8_t> bytes;
    Append(bytes, kind, reinterpret_cast<const uint8_t*>(payload.data()), payload.size());
    return bytes;
}

TEST(FrameCodecTest, FramesComeOutWholeWhateverTheByteSplits)
{
    std::vector<uint8_t> stream = Framed(FRAME_DATA, "hello");
    const std::vector<uint8_t> heartbeat = Framed(FRAME_HEARTBEAT, "");
    const std::vector<uint8_t> big = Framed(FRAME_DATA, std::string(70000, 'x'));
    stream.insert(stream.end(), heartbeat.begin(), heartbeat.end());
    stream.insert(stream.end(), big.begin(), big.end());
    // One-byte and three-byte chunks split the headers as well as the payloads; the last size
    // delivers all three frames in a single Feed.
    for (size_t chunk : {size_t(1), size_t(3), size_t(4096), stream.size()}) {
        SCOPED_TRACE(chunk);
        CFrameReader reader;
        std::vector<Frame> frames;
        for (size_t at = 0; at < stream.size(); at += chunk) {
            // The last chunk is usually short: of 70020 bytes in chunks of 4096, seventeen are
            // full and the eighteenth holds 388.
            reader.Feed(stream.data() + at, std::min(chunk, stream.size() - at));
            Frame frame;
            CFrameReader::Result result;
            // One Feed can complete several frames, so the reader is drained before the next
            // chunk; what stops the draining must be a lack of bytes, not a fault.
            while ((result = reader.Next(frame)) == CFrameReader::Result::Frame)
                frames.push_back(frame);
            ASSERT_EQ(result, CFrameReader::Result::NeedMore);
        }
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(std::string(frames[0].payload.begin(), frames[0].payload.end()), "hello");
        EXPECT_EQ(frames[1].kind, FRAME_HEARTBEAT);
        EXPECT_TRUE(frames[1].payload.empty());
        EXPECT_EQ(frames[2].payload.size(), 70000u);
    }
}

TEST(FrameCodecTest, AStreamThatIsNoSessionsIsRefusedAtItsHeader)
{
    // Each case holds no more than a header. The second length reads as 0x00100002, or 1048578,
    // and must be refused without waiting for that many bytes.
    const struct {
        const char* what = nullptr;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"no length at all", {0, 0, 0, 0, FRAME_DATA}},
        {"longer than any packet", {0x02, 0x00, 0x10, 0x00, FRAME_DATA}},
        {"the largest length", {0xFF, 0xFF, 0xFF, 0xFF, FRAME_DATA}},
        {"kind zero", {1, 0, 0, 0, 0}},
        {"an unknown kind", {1, 0, 0, 0, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFrameReader reader;
        reader.Feed(c.bytes.data(), c.bytes.size());
        Frame frame;
        EXPECT_EQ(reader.Next(frame), CFrameReader::Result::Broken);
        EXPECT_FALSE(reader.GetFault().empty());
        // Nothing new was fed since the first refusal, so the reader itself has to remember the
        // fault.
        EXPECT_EQ(reader.Next(frame), CFrameReader::Result::Broken) << "a broken stream stays broken";
    }
}

TEST(FrameCodecTest, InvitationsCarryANameAndAnOptionalToken)
{
    std::string name;
    std::string token;
    ASSERT_TRUE(ParseInvite(InvitePayload("8002,3.0:desk", "abc"), name, token));
    EXPECT_EQ(name, "8002,3.0:desk");
    EXPECT_EQ(token, "abc");
    // The token still holds "abc" from the call before, so this also shows that an invitation
    // without a token clears the caller's string.
    ASSERT_TRUE(ParseInvite(InvitePayload("8002,3.0:desk", ""), name, token));
    EXPECT_EQ(token, "");
    EXPECT_FALSE(ParseInvite(InvitePayload("", "abc"), name, token)) << "no name";
    EXPECT_FALSE(ParseInvite({'a', 'b'}, name, token)) << "no separator";
}

} // namespace

/*
 * Seals a serialised record into the bytes of a save and checks such bytes on the way back.
 * Writing goes from Write to Seal, which lays out header, payload and digest in one buffer before
 * any file is touched. Reading goes from Read, which loads the file, to ReadBytes, which checks
 * mark, version, length and digest in that order and parses last. Both ways share Digest, so a
 * file written with one salt and read with another comes back as Damaged.
 */
#include "framework/progress/RecordFile.h"

#include "settings/GameSettings.h"
#include "utility/Log.h"
#include "utility/MD5.h"
#include "utility/rkFile.h"

#include <google/protobuf/message_lite.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace {

constexpr char kMagic[4] = {'Q', 'O', 'R', 'V'};
constexpr uint32_t kVersion = 1;
// The three four-byte fields before it stand at 0, 4 and 8. The 16 bytes of the digest then end at
// 28, which is HEADER_SIZE.
constexpr size_t kDigestOffset = 12;
static_assert(sizeof(GameSettings::Data::HeadquartersSalt) == 5, "HeadquartersSalt must be 5 bytes");

void PutU32(uint8_t* at, uint32_t value)
{
    // The lowest byte goes first whatever the machine's own byte order: 0x01020304 is stored as 04
    // 03 02 01.
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

uint32_t GetU32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void Digest(const uint8_t* payload, size_t size, RecordFile::Salt salt, uint8_t out[CMD5::kDigestSize])
{
    if (salt.empty())
        salt = RecordFile::Salt(GameSettings::Data::HeadquartersSalt, sizeof(GameSettings::Data::HeadquartersSalt));
    CMD5::Context context;
    CMD5::Update(context, payload, uint32_t(size));
    CMD5::Update(context, salt.data(), uint32_t(salt.size()));
    CMD5::Final(out, context);
}

RecordFile::ReadResult Damaged(std::string* reason, const std::string& why)
{
    if (reason)
        *reason = why;
    return RecordFile::ReadResult::Damaged;
}

} // namespace

namespace RecordFile {

ReadResult ReadBytes(const uint8_t* bytes, size_t size, google::protobuf::MessageLite& record, std::string* reason,
                     Salt salt)
{
    if (size < HEADER_SIZE)
        return Damaged(reason, "it is " + std::to_string(size) + " bytes long, shorter than its header");
    if (std::memcmp(bytes, kMagic, sizeof(kMagic)) != 0)
        return Damaged(reason, "it does not start with the save's mark");
    if (GetU32(bytes + 4) != kVersion)
        return Damaged(reason, "its version " + std::to_string(GetU32(bytes + 4)) + " is not 1");
    // Held in 64 bits so that adding the header cannot wrap: a length of 0xFFFFFFFF gives
    // 4294967323, where 32 bits would give 27.
    const uint64_t length = GetU32(bytes + 8);
    if (length + HEADER_SIZE != uint64_t(size))
        return Damaged(reason, "it names a payload of " + std::to_string(length) + " bytes but holds " +
                                   std::to_string(size - HEADER_SIZE));
    if (length > MAX_PAYLOAD)
        return Damaged(reason, "its payload of " + std::to_string(length) + " bytes is larger than any save");
    uint8_t digest[CMD5::kDigestSize];
    Digest(bytes + HEADER_SIZE, size_t(length), salt, digest);
    if (std::memcmp(digest, bytes + kDigestOffset, sizeof(digest)) != 0)
        return Damaged(reason, "its digest does not match its payload");
    // The record is first touched here, so a failure of any check above leaves it as the caller
    // passed it.
    if (!record.ParseFromArray(bytes + HEADER_SIZE, int(length)))
        return Damaged(reason, "its payload is not a readable record");
    return ReadResult::Ok;
}

ReadResult Read(const std::string& path, google::protobuf::MessageLite& record, std::string* reason, Salt salt)
{
    rkFile file;
    if (!file.Open(path.c_str(), "rb")) {
        // An absent file is an ordinary outcome, so the reason is left unwritten.
        if (file.GetOpenError() == rkFile::MISSING)
            return ReadResult::Missing;
        return Damaged(reason, "it cannot be opened: it " + file.GetOpenError());
    }
    const int64_t size = file.GetSize();
    // Must come before the cast to size_t below, which would turn a negative size into a huge
    // allocation.
    if (size < 0 || uint64_t(size) > MAX_PAYLOAD + HEADER_SIZE)
        return Damaged(reason, "it is " + std::to_string(size) + " bytes long, larger than any save");
    // At least one byte is allocated even for an empty file, which ReadBytes then refuses as
    // shorter than the header.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size_t(std::max<int64_t>(size, 1))]);
    if (!file.Read(bytes.get(), size_t(size)))
        return Damaged(reason, "it cannot be read whole");
    return ReadBytes(bytes.get(), size_t(size), record, reason, salt);
}

std::string Seal(const google::protobuf::MessageLite& record, Salt salt)
{
    const size_t length = record.ByteSizeLong();
    // The empty string can stand for failure because a record with no payload still seals to the
    // 28 bytes of its header.
    if (length > MAX_PAYLOAD)
        return {};
    std::string bytes(HEADER_SIZE + length, '\0');
    auto* at = reinterpret_cast<uint8_t*>(bytes.data());
    if (!record.SerializeToArray(at + HEADER_SIZE, int(length)))
        return {};
    std::memcpy(at, kMagic, sizeof(kMagic));
    PutU32(at + 4, kVersion);
    PutU32(at + 8, uint32_t(length));
    // The payload must already be in the buffer, since it is hashed from there. The mark, version
    // and length are not part of the digest.
    Digest(at + HEADER_SIZE, length, salt, at + kDigestOffset);
    return bytes;
}

bool Write(const std::string& path, const google::protobuf::MessageLite& record, Salt salt)
{
    const std::string bytes = Seal(record, salt);
    if (bytes.empty()) {
        LogError("the record for %s cannot be serialised; the file stays as it was", path.c_str());
        return false;
    }
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}

} // namespace RecordFile

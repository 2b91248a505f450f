/*
 * Seals a table's plaintext into an encrypted buffer headed by a digest, and opens such a buffer
 * again. Both directions take the digest with the same helper, so they agree only when they are
 * given the same cipher values. Opening checks the sizes before it decrypts and the digest
 * afterwards, because the digest covers the plaintext and not the stored bytes.
 */
#include "framework/data/format/SettingsEnvelope.h"

#include "framework/data/format/Aes256Cbc.h"
#include "utility/Log.h"
#include "utility/MD5.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr size_t kBlockSize = 16;

// The constant goes in as a second update, which gives the digest of the joined bytes without
// copying the plaintext to append to it.
void DigestOf(const unsigned char* plaintext, size_t length, const SettingsCipher& cipher,
              unsigned char digest[CMD5::kDigestSize])
{
    CMD5::Context context;
    CMD5::Update(context, plaintext, static_cast<uint32_t>(length));
    CMD5::Update(context, cipher.integrityConstant.data(), static_cast<uint32_t>(cipher.integrityConstant.size()));
    CMD5::Final(digest, context);
}

} // namespace

std::vector<unsigned char> SealSettingsEnvelope(std::string_view plaintext, const SettingsCipher& cipher)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(plaintext.data());
    // The padding adds 1 to 16 bytes, so one spare block is enough: 32 bytes of plaintext become
    // 48 in a buffer of 20 + 32 + 16 = 68. The zero fill also supplies the unused header bytes 16
    // to 19.
    std::vector<unsigned char> envelope(kSettingsEnvelopeHeaderSize + plaintext.size() + kBlockSize, 0);
    DigestOf(bytes, plaintext.size(), cipher, envelope.data());
    const int sealed = EncryptAes256Cbc(bytes, static_cast<int>(plaintext.size()), cipher.key.data(),
                                        cipher.vector.data(), envelope.data() + kSettingsEnvelopeHeaderSize);
    // Empty means failure without ambiguity, as a sealed table has at least its header.
    if (sealed < 0)
        return {};
    envelope.resize(kSettingsEnvelopeHeaderSize + static_cast<size_t>(sealed));
    return envelope;
}

std::unique_ptr<char[]> OpenSettingsEnvelope(const char* name, const unsigned char* data, size_t size,
                                             const SettingsCipher& cipher, size_t* length)
{
    if (size < kSettingsEnvelopeHeaderSize) {
        LogError("settings table \"%s\" is too short: %zu bytes", name, size);
        return nullptr;
    }
    const size_t cipherLength = size - kSettingsEnvelopeHeaderSize;
    if (cipherLength == 0) {
        LogError("settings table \"%s\" holds no data", name);
        return nullptr;
    }
    // CBC works on whole blocks: a 70-byte file leaves 50 bytes here, and 50 % 16 = 2 refuses it.
    if (cipherLength % kBlockSize != 0) {
        LogError("settings table \"%s\" is truncated: %zu bytes of cipher text, not a multiple of 16", name,
                 cipherLength);
        return nullptr;
    }
    // The cipher takes an int length; the block kept free below INT_MAX lets length plus one block
    // fit an int too.
    if (cipherLength > static_cast<size_t>(INT_MAX) - kBlockSize) {
        LogError("settings table \"%s\" is too large: %zu bytes", name, size);
        return nullptr;
    }

    // The cipher may write a whole block past the plaintext; one more byte holds the terminator.
    std::unique_ptr<char[]> plaintext(new char[cipherLength + kBlockSize + 1]);
    auto* output = reinterpret_cast<unsigned char*>(plaintext.get());
    const int plainLength = DecryptAes256Cbc(data + kSettingsEnvelopeHeaderSize, static_cast<int>(cipherLength),
                                             cipher.key.data(), cipher.vector.data(), output);
    if (plainLength < 0) {
        LogError("settings table \"%s\" does not decrypt (damaged, or packed with another key)", name);
        return nullptr;
    }

    unsigned char digest[CMD5::kDigestSize];
    DigestOf(output, static_cast<size_t>(plainLength), cipher, digest);
    if (std::memcmp(digest, data, CMD5::kDigestSize) != 0) {
        LogError("settings table \"%s\" fails its digest check (damaged or altered)", name);
        return nullptr;
    }
    plaintext[plainLength] = '\0';
    if (length)
        *length = static_cast<size_t>(plainLength);
    return plaintext;
}

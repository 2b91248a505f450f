/*
 * Signs and checks store receipts with Ed25519 keys read from PEM files. A receipt is five lines
 * of text (tag, transaction, product, price, time), sent as base64 with the signature of those
 * same bytes after a dot. Signing builds the lines and signs them; verifying goes the other way
 * and parses the lines only after the signature has matched. Both use the one key the object owns,
 * and each call creates its own OpenSSL context.
 */
#include "server/StoreReceipt.h"

#include "utility/Log.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <charconv>
#include <cstdio>
#include <vector>

namespace {

// Tells a receipt from any other signed text of the same key.
constexpr std::string_view kReceiptTag = "hexmarch-store-receipt-1";
// A receipt is a few hundred bytes; anything far larger is refused before decoding.
constexpr size_t kLongestReceipt = 4096;

std::string Base64(std::string_view bytes)
{
    // Each started group of three bytes takes four characters, plus one for the zero that
    // EVP_EncodeBlock appends. A 64-byte signature needs 4 * 22 + 1 = 89, and the resize drops it
    // to 88.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    text.resize(size_t(length));
    return text;
}

// Strict: only whole groups of the standard alphabet, with at most two pads at the end.
std::optional<std::string> FromBase64(std::string_view text)
{
    if (text.empty() || text.size() % 4 != 0)
        return std::nullopt;
    std::string bytes(text.size() / 4 * 3, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                       reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    if (length < 0)
        return std::nullopt;
    // EVP_DecodeBlock counts pads as decoded zero bytes. For a signature's 88 characters it
    // returns 66, and the two pads bring that down to 64.
    size_t pads = 0;
    while (pads < 2 && text[text.size() - 1 - pads] == '=')
        ++pads;
    bytes.resize(size_t(length) - pads);
    // Encoding again must give the same text. This refuses what the decoder tolerates, such as
    // surrounding whitespace or stray bits before the pads, so the same bytes have one accepted
    // spelling.
    if (Base64(bytes) != text)
        return std::nullopt;
    return bytes;
}

// The number must fill the whole text, so "499 " is refused; a minus sign is accepted.
bool ReadNumber(std::string_view text, int64_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Empty lines are kept, so a trailing line break adds one more entry and changes the count Verify
// checks. The views point into the given text, which must outlive them.
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (size_t start = 0;;) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return lines;
        start = end + 1;
    }
}

// The caller owns the returned key. Null covers a file that does not open, one without the kind of
// PEM key asked for, and a key of another algorithm, which is freed here.
EVP_PKEY* ReadKey(const std::string& path, bool privateKey)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    EVP_PKEY* key = privateKey ? PEM_read_PrivateKey(file, nullptr, nullptr, nullptr)
                               : PEM_read_PUBKEY(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    if (key && EVP_PKEY_get_base_id(key) != EVP_PKEY_ED25519) {
        EVP_PKEY_free(key);
        return nullptr;
    }
    return key;
}

} // namespace

std::unique_ptr<CStoreKey> CStoreKey::LoadPrivate(const std::string& path)
{
    EVP_PKEY* key = ReadKey(path, true);
    if (!key) {
        LogError("server: %s holds no Ed25519 private key for the store", path.c_str());
        return nullptr;
    }
    return std::unique_ptr<CStoreKey>(new CStoreKey(key));
}

std::unique_ptr<CStoreKey> CStoreKey::LoadPublic(const std::string& path)
{
    EVP_PKEY* key = ReadKey(path, false);
    if (!key) {
        LogError("server: %s holds no Ed25519 public key of the store", path.c_str());
        return nullptr;
    }
    return std::unique_ptr<CStoreKey>(new CStoreKey(key));
}

CStoreKey::~CStoreKey()
{
    EVP_PKEY_free(m_key);
}

std::string CStoreKey::Sign(const StoreReceipt& receipt) const
{
    // A line break inside an id would shift the lines after it, and the receipt could no longer be
    // read back.
    if (receipt.transactionId.find('\n') != std::string::npos || receipt.productId.find('\n') != std::string::npos)
        return std::string();
    std::string fields(kReceiptTag);
    fields += '\n' + receipt.transactionId + '\n' + receipt.productId + '\n' + std::to_string(receipt.priceCents) +
              '\n' + std::to_string(receipt.purchasedAt);
    // An Ed25519 signature is 64 bytes. The digest argument stays null because the algorithm takes
    // the message itself, in a single call.
    unsigned char signature[64] = {};
    size_t size = sizeof signature;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    const bool signedOk = context && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key) == 1 &&
                          EVP_DigestSign(context, signature, &size, reinterpret_cast<const unsigned char*>(fields.data()),
                                         fields.size()) == 1;
    EVP_MD_CTX_free(context);
    if (!signedOk)
        return std::string();
    // The dot is not in the base64 alphabet, so it separates the two halves without ambiguity.
    return Base64(fields) + "." + Base64(std::string_view(reinterpret_cast<const char*>(signature), size));
}

std::optional<StoreReceipt> CStoreKey::Verify(const std::string& text) const
{
    const size_t dot = text.find('.');
    // A text of exactly 4096 characters still passes.
    if (text.size() > kLongestReceipt || dot == std::string::npos)
        return std::nullopt;
    const std::optional<std::string> fields = FromBase64(std::string_view(text).substr(0, dot));
    // Everything after the first dot must decode, so a second dot makes the receipt unreadable.
    const std::optional<std::string> signature = FromBase64(std::string_view(text).substr(dot + 1));
    if (!fields || !signature)
        return std::nullopt;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // The signature covers the decoded bytes, exactly as Sign built them. A private key object can
    // verify too, since it contains the public half; CSandboxStore::Finish relies on this.
    const bool authentic = context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, m_key) == 1 &&
                           EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature->data()),
                                            signature->size(), reinterpret_cast<const unsigned char*>(fields->data()),
                                            fields->size()) == 1;
    EVP_MD_CTX_free(context);
    if (!authentic)
        return std::nullopt;
    const std::vector<std::string_view> lines = Lines(*fields);
    StoreReceipt receipt;
    // Exactly five lines with both ids filled in. The numbers are read straight into the receipt,
    // which is returned only when every check has passed.
    if (lines.size() != 5 || lines[0] != kReceiptTag || lines[1].empty() || lines[2].empty() ||
        !ReadNumber(lines[3], receipt.priceCents) || !ReadNumber(lines[4], receipt.purchasedAt))
        return std::nullopt;
    receipt.transactionId = std::string(lines[1]);
    receipt.productId = std::string(lines[2]);
    return receipt;
}

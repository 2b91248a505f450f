/*
 * Encrypts or decrypts a whole buffer in one call through OpenSSL. Both public functions share one
 * routine and differ only in the direction flag.
 */
#include "framework/data/format/Aes256Cbc.h"

#include <openssl/evp.h>

#include <memory>

namespace {

// Lets unique_ptr free the context on each return path, the early failures included.
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// One whole-buffer pass of the cipher in the given direction (1 encrypt, 0 decrypt).
int RunAes256Cbc(const unsigned char* input, int length, const unsigned char* key, const unsigned char* vector,
                 unsigned char* output, int encrypt)
{
    if (length < 0)
        return -1;
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context(EVP_CIPHER_CTX_new());
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key, vector, encrypt) != 1)
        return -1;
    int written = 0;
    if (EVP_CipherUpdate(context.get(), output, &written, input, length) != 1)
        return -1;
    int finalWritten = 0;
    // Writes behind the bytes from the update. Encrypting 16 bytes gives 16 and then a full
    // padding block of 16, so 32 in all. When decrypting, bad padding shows up only here, after
    // output has been partly written.
    if (EVP_CipherFinal_ex(context.get(), output + written, &finalWritten) != 1)
        return -1;
    return written + finalWritten;
}

} // namespace

int DecryptAes256Cbc(const unsigned char* ciphertext, int length, const unsigned char* key, const unsigned char* vector,
                     unsigned char* output)
{
    return RunAes256Cbc(ciphertext, length, key, vector, output, 0);
}

int EncryptAes256Cbc(const unsigned char* plaintext, int length, const unsigned char* key, const unsigned char* vector,
                     unsigned char* output)
{
    return RunAes256Cbc(plaintext, length, key, vector, output, 1);
}

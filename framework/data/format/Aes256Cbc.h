#pragma once

// AES-256-CBC with PKCS#7 padding through OpenSSL's EVP interface; the settings tables are stored
// in this cipher. The key is 32 bytes, the vector 16.

// Decrypts length bytes into output, which must hold length + 16 bytes. Returns the plaintext
// length, or -1 when the cipher fails (bad padding included) or length is negative.
[[nodiscard]] int DecryptAes256Cbc(const unsigned char* ciphertext, int length, const unsigned char* key,
                                   const unsigned char* vector, unsigned char* output);

// Encrypts length bytes into output, which must hold length + 16 bytes. Returns the ciphertext
// length (a multiple of 16, always above length), or -1 on failure.
[[nodiscard]] int EncryptAes256Cbc(const unsigned char* plaintext, int length, const unsigned char* key,
                                   const unsigned char* vector, unsigned char* output);

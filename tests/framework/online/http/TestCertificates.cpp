/*
 * Builds a throwaway certificate authority and a server certificate signed by it, writes both and
 * the server's private key as PEM files, and computes the server certificate's fingerprint. The
 * authority has to come first, because its name becomes the server certificate's issuer and its
 * key signs it; that key is not written to disk. Extensions go in before each signature, since the
 * signature covers them. Require turns a failed step into an exception.
 */
#include "tests/framework/online/http/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertificatePtr = std::unique_ptr<X509, decltype(&X509_free)>;

void Require(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("test certificate: ") + what);
}

KeyPtr NewKey()
{
    KeyPtr key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    Require(key != nullptr, "key");
    return key;
}

// Builds an extension from its text form. The context tells OpenSSL which certificates a value may
// be derived from: "hash" for the subject key identifier is computed from the subject's public
// key, so that key must be set already.
void AddExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Require(extension != nullptr, "extension");
    // X509_add_ext stores a copy, so this function still owns the extension and frees it; -1
    // appends it to the end.
    Require(X509_add_ext(certificate, extension, -1) == 1, "add extension");
    X509_EXTENSION_free(extension);
}

CertificatePtr NewCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer)
{
    CertificatePtr certificate(X509_new(), X509_free);
    Require(certificate != nullptr, "certificate");
    X509* made = certificate.get();
    // X.509 counts versions from zero, so 2 means v3, the version that has extensions.
    Require(X509_set_version(made, 2) == 1, "version");
    Require(ASN1_INTEGER_set(X509_get_serialNumber(made), serial) == 1, "serial");
    // Both offsets are seconds from now: the certificate is valid from an hour ago until a day
    // ahead.
    Require(X509_gmtime_adj(X509_getm_notBefore(made), -3600) != nullptr, "not before");
    Require(X509_gmtime_adj(X509_getm_notAfter(made), 86400) != nullptr, "not after");
    Require(X509_set_pubkey(made, key) == 1, "public key");
    X509_NAME* name = X509_get_subject_name(made);
    Require(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                                       -1, -1, 0) == 1,
            "name");
    // Without an issuer the certificate names itself, as a root does.
    Require(X509_set_issuer_name(made, issuer ? X509_get_subject_name(issuer) : name) == 1, "issuer");
    return certificate;
}

// Writes the certificate if there is one, otherwise the private key, unencrypted because no cipher
// is given. The file is closed before the result is checked, so a failed write does not leave it
// open.
void WritePem(const std::string& path, X509* certificate, EVP_PKEY* key)
{
    FILE* file = std::fopen(path.c_str(), "w");
    Require(file != nullptr, "open");
    const bool ok = certificate ? PEM_write_X509(file, certificate) == 1
                                : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(file);
    Require(ok, "write");
}

} // namespace

TestCertificates MakeTestCertificates(const std::string& folder, const std::string& name, const std::string& host)
{
    const KeyPtr authorityKey = NewKey();
    const CertificatePtr authority = NewCertificate(authorityKey.get(), "Hexmarch test authority", 1, nullptr);
    AddExtension(authority.get(), authority.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(authority.get(), authority.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(authority.get(), authority.get(), NID_subject_key_identifier, "hash");
    Require(X509_sign(authority.get(), authorityKey.get(), EVP_sha256()) > 0, "sign authority");

    const KeyPtr serverKey = NewKey();
    const CertificatePtr server = NewCertificate(serverKey.get(), host.c_str(), 2, authority.get());
    const bool isAddress = host.find_first_not_of("0123456789.") == std::string::npos;
    AddExtension(server.get(), authority.get(), NID_subject_alt_name,
                 ((isAddress ? "IP:" : "DNS:") + host).c_str());
    AddExtension(server.get(), authority.get(), NID_basic_constraints, "CA:FALSE");
    AddExtension(server.get(), authority.get(), NID_ext_key_usage, "serverAuth");
    Require(X509_sign(server.get(), authorityKey.get(), EVP_sha256()) > 0, "sign server");

    TestCertificates files;
    files.caFile = folder + "/" + name + "-ca.pem";
    files.certificateFile = folder + "/" + name + "-server.pem";
    files.keyFile = folder + "/" + name + "-server.key";
    WritePem(files.caFile, authority.get(), nullptr);
    WritePem(files.certificateFile, server.get(), nullptr);
    WritePem(files.keyFile, nullptr, serverKey.get());

    unsigned char* der = nullptr;
    // Given a null pointer, i2d_X509 allocates the buffer itself, hence the OPENSSL_free below.
    const int length = i2d_X509(server.get(), &der);
    Require(length > 0, "encode");
    std::array<unsigned char, SHA_DIGEST_LENGTH> digest{};
    SHA1(der, static_cast<size_t>(length), digest.data());
    OPENSSL_free(der);
    static constexpr char kDigits[] = "0123456789abcdef";
    for (const unsigned char byte : digest) {
        // The high half goes first: byte 0xa7 gives "a", then "7".
        files.fingerprint += kDigits[byte >> 4];
        files.fingerprint += kDigits[byte & 15];
    }
    return files;
}

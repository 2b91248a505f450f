#pragma once

#include <string>

// A certificate authority and a server certificate made for one test run, as PEM files in a
// folder: "<name>-ca.pem", "<name>-server.pem" and "<name>-server.key". The server certificate
// names the given host (an IP address or a DNS name) and nothing else.
struct TestCertificates {
    std::string caFile;
    std::string certificateFile;
    std::string keyFile;
    // SHA-1 of the server certificate's DER bytes, as 40 lower-case hexadecimal digits.
    std::string fingerprint;
};

TestCertificates MakeTestCertificates(const std::string& folder, const std::string& name, const std::string& host);

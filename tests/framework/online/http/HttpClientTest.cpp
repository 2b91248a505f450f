/*
 * These tests drive the HTTP client against an HTTPS server on the loopback address, under
 * certificates made for the run, and check how certificate pin texts are parsed. A request is
 * queued with Send and its callback fills in a result; the tests call DispatchResponse until that
 * has happened, since delivery depends on those calls. Failures that end before an HTTP answer are
 * told apart from refusals by the server through the code: -1 against a real status such as 404.
 * Where nothing may go out, the server's request count is checked as well as the result.
 */
#include "framework/online/http/CertificatePin.h"
#include "framework/online/http/HttpClient.h"
#include "tests/framework/online/http/LoopbackHttpsServer.h"
#include "tests/framework/online/http/TestCertificates.h"
#include "tests/support/HangGuard.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

// What a test keeps of a response. The body and error text are copied, so they can be read after
// the callback has returned.
struct Outcome {
    bool succeed = false;
    int64_t code = 0;
    std::string body;
    std::string error;
};

// The callback holds a reference to the outcome, so the caller's optional has to outlive the
// delivery. A filled optional is also the sign that the answer has come, whether it succeeded or
// failed.
HttpRequestPtr MakeRequest(int type, const std::string& url, const std::string& body,
                           std::optional<Outcome>& outcome)
{
    HttpRequestPtr request = HttpRequestPtr::Adopt(new HttpRequest);
    request->type = type;
    request->url = url;
    request->body.assign(body.begin(), body.end());
    request->callback = [&outcome](HttpResponse& response, void*) {
        outcome = Outcome{response.IsSucceed(), response.GetHttpCode(),
                          std::string(response.GetBody().begin(), response.GetBody().end()),
                          response.GetErrorText()};
    };
    return request;
}

// Frames until the answer is delivered; a transport that never answers ends the program.
Outcome Fetch(HttpClient& client, int type, const std::string& url, const std::string& body = "")
{
    const HangGuard guard(60);
    std::optional<Outcome> outcome;
    client.Send(MakeRequest(type, url, body, outcome));
    // The callback sets the outcome during a dispatch, so the loop tests it again after each one.
    // It sleeps only when there was nothing to deliver.
    while (!outcome) {
        if (!client.DispatchResponse())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return *outcome;
}

// The order of the members matters: the folder comes first because the certificates are written
// under its path, and the server needs the certificates. Destruction runs the other way, so the
// client is gone before the server and the folder.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A server that did not start fails the test here, instead of showing up later as refused
        // connections.
        ASSERT_TRUE(m_server.IsRunning());
        m_client.SetCAFile(m_certificates.caFile);
    }

    TempDirectory m_folder;
    TestCertificates m_certificates = MakeTestCertificates(m_folder.Path(), "loopback", "127.0.0.1");
    LoopbackHttpsServer m_server{m_certificates};
    HttpClient m_client;
};

// One request and the answer expected for it. The type is the method sent, the path selects the
// server's behaviour, and the reply is compared byte for byte.
struct ExchangeCase {
    const char* name = "";
    int type = HttpRequest::Post;
    const char* path = "";
    const char* body = "";
    bool succeed = false;
    int64_t code = 0;
    const char* reply = "";
};

// GoogleTest prints a parameter through this operator; without it a failed case would be shown as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const ExchangeCase& c)
{
    return out << c.name;
}

// GoogleTest builds a new fixture for each case, so no cookies, pins or request counts carry over
// from one to the next.
class HttpExchangeTest : public HttpClientTest, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(HttpExchangeTest, AnswersWithTheStatusAndBodyTheServerSent)
{
    const ExchangeCase& c = GetParam();
    const Outcome outcome = Fetch(m_client, c.type, m_server.Url(c.path), c.body);
    EXPECT_EQ(outcome.succeed, c.succeed) << outcome.error;
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(outcome.body, c.reply);
    // The error text must be empty exactly when success is expected, so a 404 needs a text
    // although the server did answer.
    EXPECT_EQ(outcome.error.empty(), c.succeed) << "a failure says why, a success says nothing";
}

// The echo path replies with the method, a space and the body. In "a\x01z" the escape ends at z,
// which is no hexadecimal digit, so three bytes go out and "POST a\x01z" comes back; a letter from
// a to f there would become part of the escape. An unfollowed redirect counts as a failure that
// keeps its 302, while GET and DELETE end with the 200 of the redirect's target.
const ExchangeCase kExchanges[] = {
    {"post_ok", HttpRequest::Post, "/ok", "", true, 200, "hello"},
    {"empty_body_is_success", HttpRequest::Post, "/empty", "", true, 200, ""},
    {"not_found", HttpRequest::Post, "/missing", "", false, 404, ""},
    {"server_error", HttpRequest::Post, "/broken", "", false, 500, ""},
    {"post_body_arrives_whole", HttpRequest::Post, "/echo", "a\x01z", true, 200, "POST a\x01z"},
    {"post_without_body", HttpRequest::Post, "/echo", "", true, 200, "POST "},
    {"put_body_arrives_whole", HttpRequest::Put, "/echo", "xyz", true, 200, "PUT xyz"},
    {"post_is_not_redirected", HttpRequest::Post, "/redirect", "", false, 302, ""},
    {"put_is_not_redirected", HttpRequest::Put, "/redirect", "", false, 302, ""},
    {"get_follows_a_redirect", HttpRequest::Get, "/redirect", "", true, 200, "hello"},
    {"delete_follows_a_redirect", HttpRequest::Delete, "/redirect", "", true, 200, "hello"},
};

// The case name becomes part of the test's name, so it must be unique in its table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Loopback, HttpExchangeTest, ::testing::ValuesIn(kExchanges),
                         [](const auto& info) { return std::string(info.param.name); });

// The URL is a good one that answers 200 elsewhere, so only the unknown method can be the cause.
// The count of 0 shows that the request was turned down before it reached the server.
TEST_F(HttpClientTest, ARequestWithoutAMethodFailsWithoutTraffic)
{
    const Outcome outcome = Fetch(m_client, HttpRequest::Unknown, m_server.Url("/ok"));
    EXPECT_FALSE(outcome.succeed);
    EXPECT_EQ(outcome.code, -1);
    EXPECT_EQ(m_server.RequestCount(), 0);
}

TEST_F(HttpClientTest, ARefusedConnectionHasNoStatus)
{
    const Outcome outcome =
        Fetch(m_client, HttpRequest::Post, "https://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/ok");
    EXPECT_FALSE(outcome.succeed);
    EXPECT_EQ(outcome.code, -1);
    EXPECT_FALSE(outcome.error.empty());
}

TEST_F(HttpClientTest, AServerThatDoesNotAnswerInTimeFailsWithoutStatus)
{
    m_client.SetTotalTimeout(1);
    const Outcome outcome = Fetch(m_client, HttpRequest::Post, m_server.Url("/stall"));
    // Releasing the server only after the fetch has ended leaves the time limit as what ends the
    // request.
    m_server.Release();
    EXPECT_FALSE(outcome.succeed);
    EXPECT_EQ(outcome.code, -1);
    EXPECT_FALSE(outcome.error.empty());
}

// The second request shows that the client sends back a cookie it was given. A new client asking
// the same server sends none, so cookies belong to one client object and are not shared.
TEST_F(HttpClientTest, CookiesAreKeptForTheRunOnly)
{
    ASSERT_TRUE(Fetch(m_client, HttpRequest::Post, m_server.Url("/set-cookie")).succeed);
    EXPECT_EQ(Fetch(m_client, HttpRequest::Post, m_server.Url("/cookie")).body, "session=k42");

    HttpClient nextRun;
    nextRun.SetCAFile(m_certificates.caFile);
    EXPECT_EQ(Fetch(nextRun, HttpRequest::Post, m_server.Url("/cookie")).body, "");
}

// All three requests are queued before the first dispatch, so several answers may be waiting at
// once. Even then a dispatch that returns true must add exactly one entry, and one after the last
// answer must return false.
TEST_F(HttpClientTest, ResponsesComeOnePerDispatchInTheOrderSent)
{
    const HangGuard guard(60);
    std::vector<std::string> delivered;
    for (const char* body : {"1", "2", "3"}) {
        HttpRequestPtr request = HttpRequestPtr::Adopt(new HttpRequest);
        request->type = HttpRequest::Post;
        request->url = m_server.Url("/echo");
        request->body = {static_cast<uint8_t>(body[0])};
        request->callback = [&delivered](HttpResponse& response, void*) {
            delivered.emplace_back(response.GetBody().begin(), response.GetBody().end());
        };
        m_client.Send(request);
    }
    while (delivered.size() < 3) {
        const size_t before = delivered.size();
        if (m_client.DispatchResponse())
            EXPECT_EQ(delivered.size(), before + 1);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(delivered, (std::vector<std::string>{"POST 1", "POST 2", "POST 3"}));
    EXPECT_FALSE(m_client.DispatchResponse());
}

TEST_F(HttpClientTest, StoppingDuringATransferAbortsItAndDropsTheQueue)
{
    const HangGuard guard(60);
    bool delivered = false;
    {
        // The client lives in this inner block so that its destructor runs while the first
        // transfer is still stalled. Both callbacks set the same flag, so a delivery of either
        // request would be noticed.
        HttpClient client;
        client.SetCAFile(m_certificates.caFile);
        for (const char* path : {"/stall", "/ok"}) {
            HttpRequestPtr request = HttpRequestPtr::Adopt(new HttpRequest);
            request->type = HttpRequest::Post;
            request->url = m_server.Url(path);
            request->callback = [&delivered](HttpResponse&, void*) { delivered = true; };
            client.Send(request);
        }
        // Without this wait the client could be destroyed before its first transfer had begun, and
        // the test would no longer cover stopping in the middle of one.
        while (m_server.RequestCount() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The server is let go only after the client is destroyed, so the destructor cannot rely on
    // the stalled answer arriving; if it waited for that, the guard would end the program.
    m_server.Release();
    EXPECT_FALSE(delivered);
    EXPECT_EQ(m_server.RequestCount(), 1) << "the queued request was never sent";
}

struct TrustCase {
    const char* name = "";
    // "ours": the authority that signed the server; "other": another run's authority; "": the system's.
    const char* authority = "ours";
    // "right", "right-spelled", "wrong" or "".
    const char* pin = "";
    const char* host = "127.0.0.1";
    bool succeed = false;
};

std::ostream& operator<<(std::ostream& out, const TrustCase& c)
{
    return out << c.name;
}

// Spells a fingerprint in capitals with a separator before every second digit, a blank at each
// eighth and a colon elsewhere: "0123456789ab" becomes "01:23:45:67 89:AB".
std::string UpperWithColons(const std::string& digits)
{
    std::string spelled;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && i % 2 == 0)
            spelled += i % 8 == 0 ? " " : ":";
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF.
        spelled += static_cast<char>(std::toupper(static_cast<unsigned char>(digits[i])));
    }
    return spelled;
}

class HttpTrustTest : public HttpClientTest, public ::testing::WithParamInterface<TrustCase> {};

TEST_P(HttpTrustTest, ConnectsOnlyToAVerifiedAndPinnedServer)
{
    const TrustCase& c = GetParam();
    // A second authority made in the same folder under another name. It serves both as the wrong
    // authority and as the source of a well-formed pin that does not match the server.
    const TestCertificates other = MakeTestCertificates(m_folder.Path(), "other", "127.0.0.1");
    const std::string authority = c.authority;
    m_client.SetCAFile(authority == "ours" ? m_certificates.caFile : authority == "other" ? other.caFile : "");
    const std::string pin = c.pin;
    const std::string pinText = pin == "right"           ? m_certificates.fingerprint
                                : pin == "right-spelled" ? UpperWithColons(m_certificates.fingerprint)
                                : pin == "wrong"         ? other.fingerprint
                                                         : "";
    // An empty pin text is accepted too and means that no pin is checked.
    ASSERT_TRUE(m_client.SetSSLFingerprint(pinText));

    const Outcome outcome = Fetch(m_client, HttpRequest::Post, m_server.Url("/ok", c.host));
    EXPECT_EQ(outcome.succeed, c.succeed) << outcome.error;
    EXPECT_EQ(outcome.code, c.succeed ? 200 : -1);
}

// A pin is an extra condition and does not replace the authority: the right pin under the system's
// authorities still fails, and so does the right authority with a wrong pin.
const TrustCase kTrustCases[] = {
    {"trusted_without_pin", "ours", "", "127.0.0.1", true},
    {"trusted_with_right_pin", "ours", "right", "127.0.0.1", true},
    {"pin_in_upper_case_with_separators", "ours", "right-spelled", "127.0.0.1", true},
    {"wrong_pin", "ours", "wrong", "127.0.0.1", false},
    {"untrusted_by_the_system", "", "", "127.0.0.1", false},
    {"untrusted_even_with_right_pin", "", "right", "127.0.0.1", false},
    {"signed_by_another_authority", "other", "", "127.0.0.1", false},
    {"host_name_not_in_certificate", "ours", "", "localhost", false},
};

INSTANTIATE_TEST_SUITE_P(Loopback, HttpTrustTest, ::testing::ValuesIn(kTrustCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Cutting the fingerprint to 38 digits leaves it two short of the forty needed. The refused text
// does not fall back to working without a pin: requests fail until a valid one is set, after which
// the same client works again.
TEST_F(HttpClientTest, APinOfTheWrongLengthStopsEveryRequestUntilMended)
{
    EXPECT_FALSE(m_client.SetSSLFingerprint(m_certificates.fingerprint.substr(0, 38)));
    const Outcome refused = Fetch(m_client, HttpRequest::Post, m_server.Url("/ok"));
    EXPECT_FALSE(refused.succeed);
    EXPECT_EQ(refused.code, -1);
    EXPECT_EQ(m_server.RequestCount(), 0) << "nothing is sent under a broken pin";

    ASSERT_TRUE(m_client.SetSSLFingerprint(m_certificates.fingerprint));
    EXPECT_TRUE(Fetch(m_client, HttpRequest::Post, m_server.Url("/ok")).succeed);
}

// Set and valid are separate answers. Text without digits is not set yet valid, meaning no pin is
// wanted; malformed text is set but not valid, so it cannot be mistaken for an absent pin.
struct PinCase {
    const char* name = "";
    const char* text = "";
    bool set = false;
    bool valid = false;
};

std::ostream& operator<<(std::ostream& out, const PinCase& c)
{
    return out << c.name;
}

class CertificatePinTest : public ::testing::TestWithParam<PinCase> {};

TEST_P(CertificatePinTest, ParsesFortyDigitsOrRefusesTheText)
{
    const PinCase& c = GetParam();
    const CCertificatePin pin = CCertificatePin::Parse(c.text);
    EXPECT_EQ(pin.IsSet(), c.set);
    EXPECT_EQ(pin.IsValid(), c.valid);
    // Only a pin that is both set and valid has a digest to compare. Two digits make one byte, so
    // forty give twenty, from "01" as 0x01 to "ff" as 0xff.
    if (c.set && c.valid) {
        const CCertificatePin::Digest expected = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0x00, 0x11,
                                                  0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xff};
        EXPECT_EQ(pin.GetDigest(), expected);
    }
}

// The accepted spellings all stand for the same digest. The refused ones miss by one digit either
// way, have 64 digits, or have the right length with a g at the end, so neither length nor digits
// alone are enough.
const PinCase kPins[] = {
    {"empty", "", false, true},
    {"blank", " : ", false, true},
    {"plain_lower_case", "0123456789abcdef00112233445566778899aaff", true, true},
    {"upper_case_with_colons", "01:23:45:67:89:AB:CD:EF:00:11:22:33:44:55:66:77:88:99:AA:FF", true, true},
    {"groups_with_blanks", "01234567 89abcdef 00112233 44556677 8899aaff", true, true},
    {"thirty_nine_digits", "0123456789abcdef00112233445566778899aaf", true, false},
    {"forty_one_digits", "0123456789abcdef00112233445566778899aaff0", true, false},
    {"sha256_length", "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef", true, false},
    {"not_hexadecimal", "0123456789abcdef00112233445566778899aafg", true, false},
};

INSTANTIATE_TEST_SUITE_P(Texts, CertificatePinTest, ::testing::ValuesIn(kPins),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

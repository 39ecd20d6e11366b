// The real HTTPS client against a local TLS server with certificates made by the test:
// certificates and host names verified, HTTPS only, error statuses, limits of time and size.
#include "numbrook/platform/https_client.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/doubles.hpp"
#include "support/outcome.hpp"
#include "support/tls_server.hpp"

namespace numbrook::testing {
namespace {

const std::string version_path = "/main/current_official_version.txt";
// The reason expected after "failed: " whichever check of the certificate fails, so a wrong host
// name and an unknown signer read the same.
const std::string not_verified = "the server's certificate could not be verified";

// An authority whose certificate file the client trusts, and a server it signed for
// 127.0.0.1.
struct HttpsClientTest : ::testing::Test {
    // Members are initialised in this order, and later ones need earlier ones: the server's
    // identity is signed by authority, and ca_file lies in dir.
    TempDir dir;
    TlsIdentity authority = make_authority("Numbrook Test Authority");
    TlsServer server{make_server_identity(authority, {"localhost", "127.0.0.1"})};
    std::string ca_file = dir.path() + "/ca.pem";

    // The certificate must be on disk before a test makes a request with a client that is given
    // ca_file.
    HttpsClientTest() { write_certificate(authority, ca_file); }
    // Each call makes a new client, so a test that needs one client over several requests keeps
    // the result in a variable.
    HttpsClient client(HttpsLimits limits = {}) { return HttpsClient(limits, ca_file); }
};

TEST_F(HttpsClientTest, FetchesTheBodyAsSentFollowingHttpsRedirects) {
    const std::string body("0.4.24\n\x1b[2J\r\n\0\xff", 14);
    server.route(version_path, http_response("200 OK", body));
    // The Location is only a path, so it resolves against the same HTTPS server and the redirect
    // stays within what the client accepts.
    server.route("/moved",
                 http_response("301 Moved Permanently", "", "Location: " + version_path + "\r\n"));
    HttpsClient c = client();
    for (const std::string& path : {version_path, std::string("/moved")}) {
        const Result<std::string> r = c.get(server.url(path));
        ASSERT_EQ(outcome(r), "ok") << path;
        EXPECT_EQ(*r, body) << path;
    }
    // Two calls make three requests: the first asks for the version path directly, the second for
    // /moved and then for its target.
    EXPECT_EQ(server.requests(), (std::vector<std::string>{version_path, "/moved", version_path}));
}

TEST_F(HttpsClientTest, RefusesCertificatesItCannotVerify) {
    // This authority's certificate is never written to ca_file, so nothing links the server to the
    // trusted one. The next server has the opposite trouble: a trusted signer but a name that
    // doesn't match.
    TlsServer stranger(make_server_identity(make_authority("Someone Else"), {"127.0.0.1"}));
    TlsServer wrong_name(make_server_identity(authority, {"elsewhere.example"}));
    struct Case {
        const char* what;
        TlsServer& server;
        std::string ca_file;
    };
    const Case cases[] = {
        {"signed by an unknown authority", stranger, ca_file},
        {"issued for another host", wrong_name, ca_file},
        {"trusted only by the test's authority, which the system does not know", server, ""},
    };
    for (const Case& c : cases) {
        c.server.route(version_path, http_response("200 OK", "0.4.24"));
        HttpsClient client(HttpsLimits{}, c.ca_file);
        EXPECT_EQ(outcome(client.get(c.server.url(version_path))), "failed: " + not_verified)
            << c.what;
        // The refusal comes during the TLS handshake, before any HTTP request is sent, so the
        // server must have recorded none.
        EXPECT_TRUE(c.server.requests().empty()) << c.what;
    }
}

TEST_F(HttpsClientTest, ErrorStatusesAreFailures) {
    server.route("/broken", http_response("500 Internal Server Error", "oops"));
    // No route is set for version_path in this test, and the fixture is new for each test, so the
    // server answers 404 by itself; only the 500 is routed.
    for (const auto& [path, status] : {std::pair{version_path, "404"}, {"/broken", "500"}}) {
        EXPECT_EQ(outcome(client().get(server.url(path))),
                  std::string("failed: the server answered with status ") + status);
    }
}

TEST_F(HttpsClientTest, RefusesEverythingButHttps) {
    // A real listening port, so that a client wrongly following the plain address would connect
    // and be noticed by reached().
    SilentListener plain;
    const std::string plain_url = "http://127.0.0.1:" + std::to_string(plain.port()) + version_path;
    server.route(version_path, http_response("302 Found", "", "Location: " + plain_url + "\r\n"));
    HttpsClient c = client();

    EXPECT_EQ(outcome(c.get(server.url(version_path))),
              "failed: the server redirected to an address that is not HTTPS");
    // The one recorded request shows that the first address was accepted and that the refusal
    // concerned the redirect.
    EXPECT_EQ(server.requests(), std::vector<std::string>{version_path});

    for (const std::string& url : {plain_url, std::string("file:///etc/hostname"),
                                   std::string("ftp://127.0.0.1/x"), std::string("")}) {
        EXPECT_EQ(outcome(c.get(url)), "failed: the address is not HTTPS") << url;
    }
    EXPECT_FALSE(plain.reached());  // no plain connection was ever opened
}

TEST_F(HttpsClientTest, TimeLimitEndsAServerThatNeverAnswers) {
    SilentListener silent;
    HttpsLimits limits;
    // Only the total limit is lowered; the others keep their defaults.
    limits.total_ms = 300;
    EXPECT_EQ(outcome(client(limits).get("https://127.0.0.1:" + std::to_string(silent.port()) +
                                         version_path)),
              "failed: no answer within the time limit");
    // Shows that the client did connect, so the time ran out waiting for an answer and not for
    // want of a listener.
    EXPECT_TRUE(silent.reached());
}

TEST_F(HttpsClientTest, BodyLimit) {
    // One body of exactly the limit and one a single byte over: 16 bytes must pass and 17 must
    // fail, which pins the comparison at the boundary.
    const std::string at_limit(16, 'a'), over(17, 'b');
    server.route("/fits", http_response("200 OK", at_limit));
    server.route("/announced", http_response("200 OK", over));
    server.route("/streamed", http_response("200 OK", std::string(100000, 'c'), "", false));
    HttpsLimits limits;
    limits.max_body = 16;
    HttpsClient c = client(limits);
    // value_or turns a failed request into an empty string, so it shows as a mismatch and a
    // missing value is never read.
    EXPECT_EQ(c.get(server.url("/fits")).value_or(""), at_limit);
    for (const char* path : {"/announced", "/streamed"}) {
        EXPECT_EQ(outcome(c.get(server.url(path))), "failed: the answer is larger than 16 bytes")
            << path;
    }
}

// Each refused answer is named by its own cause.
TEST_F(HttpsClientTest, EachRefusedAnswerNamesItsCause) {
    SilentListener plain;
    const std::string plain_url = "http://127.0.0.1:" + std::to_string(plain.port()) + "/";
    struct Case {
        std::string path, response, reason;
    };
    // The first response is sent without http_response, so its bytes begin with the body and no
    // status line. The padding of the second is 1 << 20 = 1048576 bytes, well over the 102400 of
    // 100 KiB.
    const Case cases[] = {
        {"/http09", "0.4.24\n", "the server's answer has no HTTP status line (HTTP/0.9)"},
        {"/huge-header",
         http_response("200 OK", "0.4.24", "X-Padding: " + std::string(1 << 20, 'p') + "\r\n"),
         "the server's answer has headers larger than 100 KiB"},
        {"/plain-redirect", http_response("302 Found", "", "Location: " + plain_url + "\r\n"),
         "the server redirected to an address that is not HTTPS"},
        {"/teapot", http_response("418 I'm a teapot", ""), "the server answered with status 418"},
    };
    // One client serves all the cases, so a refused answer must also leave it able to make the
    // next request.
    HttpsClient c = client();
    for (const Case& k : cases) {
        server.route(k.path, k.response);
        EXPECT_EQ(outcome(c.get(server.url(k.path))), "failed: " + k.reason) << k.path;
    }
    EXPECT_FALSE(plain.reached());
}

// The player's interrupt ends a request that waits on a server that never answers, long
// before the time limit; once interrupted, no request is made.
TEST_F(HttpsClientTest, InterruptEndsTheRequest) {
    SilentListener silent;
    const std::string url = "https://127.0.0.1:" + std::to_string(silent.port()) + version_path;
    // Written by the player thread while the client's callback reads it during get, hence atomic.
    // It is declared before the client, which holds a reference to it through the lambda, and so
    // outlives it.
    std::atomic<bool> interrupted = false;
    HttpsLimits limits;
    limits.connect_ms = limits.total_ms = 60000;  // only the interrupt ends it this soon
    HttpsClient c(limits, ca_file, [&] { return interrupted.load(); });
    std::thread player([&] {
        // Waits for the connection first, so that the interrupt falls in a request under way. The
        // count bounds the wait: if no connection comes, the flag is set all the same and join can
        // return.
        for (int i = 0; i < 60000 && !silent.reached(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        interrupted = true;
    });
    const Result<std::string> r = c.get(url);
    // Joined before any check, since destroying a thread that is still joinable would end the
    // whole test process.
    player.join();
    EXPECT_EQ(outcome(r), "interrupted: interrupted");
    EXPECT_TRUE(r.interrupted());

    // The flag is still true, so this second request must stop before it opens a connection; the
    // new listener would show one.
    SilentListener untouched;
    EXPECT_EQ(outcome(c.get("https://127.0.0.1:" + std::to_string(untouched.port()) + "/")),
              "interrupted: interrupted");
    EXPECT_FALSE(untouched.reached());
}

// Needs no fixture: the connection is refused before any certificate is looked at.
TEST(HttpsClient, NoServerNoConnection) {
    // A port that nothing listens on: bound, then closed.
    int port = 0;
    {
        // The inner block ends the listener's life and frees the port, while its number stays in
        // the outer variable.
        SilentListener gone;
        port = gone.port();
    }
    EXPECT_EQ(outcome(HttpsClient().get("https://127.0.0.1:" + std::to_string(port) + "/")),
              "failed: no connection to the server");
}

}  // namespace
}  // namespace numbrook::testing

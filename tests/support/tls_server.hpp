// A local HTTPS server for the real client's tests: keys and certificates made fresh by the
// test (an authority and the server certificates it signs), a server on 127.0.0.1 that
// answers each path with a fixed response, and a listener that never answers.
#pragma once

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace numbrook::testing {

// A key with its certificate.
struct TlsIdentity {
    std::shared_ptr<EVP_PKEY> key;
    std::shared_ptr<X509> cert;
};

// A self-signed certificate authority.
TlsIdentity make_authority(const std::string& name);
// A server certificate for the hosts (DNS names or IPv4 addresses) signed by the authority.
TlsIdentity make_server_identity(const TlsIdentity& authority,
                                 const std::vector<std::string>& hosts);
// Writes the certificate as PEM.
void write_certificate(const TlsIdentity& id, const std::string& path);

// A whole HTTP/1.1 response that closes the connection; without Content-Length when
// with_length is false (the body then ends with the connection).
std::string http_response(const std::string& status, const std::string& body,
                          const std::string& headers = "", bool with_length = true);

// Serves HTTPS with the identity on 127.0.0.1 at a free port, one connection at a time, in a
// thread of its own; a path without a route gets a 404.
class TlsServer {
  public:
    explicit TlsServer(const TlsIdentity& id);
    ~TlsServer();
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const;
    void route(const std::string& path, const std::string& response);
    // The paths of the requests read so far, in order.
    std::vector<std::string> requests();

  private:
    void serve();
    void answer(int fd);

    std::unique_ptr<SSL_CTX, void (*)(SSL_CTX*)> ctx_;
    int listen_fd_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    std::mutex mutex_;
    std::map<std::string, std::string> routes_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// A socket on 127.0.0.1 that listens but never accepts: a connection to it is set up by the
// system and then never answered.
class SilentListener {
  public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int port() const { return port_; }
    // True when some client has connected.
    bool reached();

  private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace numbrook::testing

#include "support/tls_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace numbrook::testing {

namespace {

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test TLS setup failed: ") + what);
}

void add_extension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    check(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A new P-256 key and an unsigned certificate for it, valid from an hour ago for a day.
TlsIdentity new_identity(const std::string& common_name) {
    static long serial = 1;
    TlsIdentity id{std::shared_ptr<EVP_PKEY>(EVP_EC_gen("P-256"), EVP_PKEY_free),
                   std::shared_ptr<X509>(X509_new(), X509_free)};
    check(id.key && id.cert, "key");
    X509* c = id.cert.get();
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial++);
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 86400);
    X509_set_pubkey(c, id.key.get());
    X509_NAME_add_entry_by_txt(X509_get_subject_name(c), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(common_name.c_str()), -1, -1,
                               0);
    return id;
}

int listen_on_loopback(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    check(fd >= 0, "socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    check(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0, "bind");
    check(listen(fd, 8) == 0, "listen");
    socklen_t len = sizeof addr;
    check(getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0, "getsockname");
    port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

TlsIdentity make_authority(const std::string& name) {
    TlsIdentity id = new_identity(name);
    X509* c = id.cert.get();
    X509_set_issuer_name(c, X509_get_subject_name(c));
    add_extension(c, c, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(c, c, NID_key_usage, "critical,keyCertSign,cRLSign");
    add_extension(c, c, NID_subject_key_identifier, "hash");
    check(X509_sign(c, id.key.get(), EVP_sha256()) > 0, "sign");
    return id;
}

TlsIdentity make_server_identity(const TlsIdentity& authority,
                                 const std::vector<std::string>& hosts) {
    TlsIdentity id = new_identity(hosts.empty() ? "server" : hosts.front());
    X509* c = id.cert.get();
    X509* issuer = authority.cert.get();
    X509_set_issuer_name(c, X509_get_subject_name(issuer));
    std::string names;
    for (const std::string& h : hosts) {
        if (!names.empty()) names += ",";
        unsigned char ip[4];
        names += (inet_pton(AF_INET, h.c_str(), ip) == 1 ? "IP:" : "DNS:") + h;
    }
    add_extension(c, issuer, NID_basic_constraints, "critical,CA:FALSE");
    add_extension(c, issuer, NID_key_usage, "critical,digitalSignature");
    add_extension(c, issuer, NID_ext_key_usage, "serverAuth");
    add_extension(c, issuer, NID_subject_alt_name, names);
    add_extension(c, issuer, NID_authority_key_identifier, "keyid");
    check(X509_sign(c, authority.key.get(), EVP_sha256()) > 0, "sign");
    return id;
}

void write_certificate(const TlsIdentity& id, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    check(f != nullptr, "open the certificate file");
    const bool ok = PEM_write_X509(f, id.cert.get()) == 1;
    std::fclose(f);
    check(ok, "write the certificate");
}

std::string http_response(const std::string& status, const std::string& body,
                          const std::string& headers, bool with_length) {
    std::string r = "HTTP/1.1 " + status + "\r\nConnection: close\r\n" + headers;
    if (with_length) r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return r + "\r\n" + body;
}

// ---- TlsServer ----

TlsServer::TlsServer(const TlsIdentity& id) : ctx_(SSL_CTX_new(TLS_server_method()), SSL_CTX_free) {
    std::signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not end the test
    check(ctx_ != nullptr, "context");
    check(SSL_CTX_use_certificate(ctx_.get(), id.cert.get()) == 1, "certificate");
    check(SSL_CTX_use_PrivateKey(ctx_.get(), id.key.get()) == 1, "key");
    listen_fd_ = listen_on_loopback(port_);
    check(pipe(wake_) == 0, "pipe");
    thread_ = std::thread([this] { serve(); });
}

TlsServer::~TlsServer() {
    const char stop = 's';
    (void)!write(wake_[1], &stop, 1);
    thread_.join();
    close(wake_[0]);
    close(wake_[1]);
    close(listen_fd_);
}

std::string TlsServer::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

void TlsServer::route(const std::string& path, const std::string& response) {
    std::lock_guard lock(mutex_);
    routes_[path] = response;
}

std::vector<std::string> TlsServer::requests() {
    std::lock_guard lock(mutex_);
    return requests_;
}

void TlsServer::serve() {
    for (;;) {
        pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
        const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // A client that stops half-way must not hold the server for long.
        timeval limit{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        answer(fd);
        close(fd);
    }
}

void TlsServer::answer(int fd) {
    std::unique_ptr<SSL, void (*)(SSL*)> ssl(SSL_new(ctx_.get()), SSL_free);
    if (!ssl || SSL_set_fd(ssl.get(), fd) != 1) return;
    if (SSL_accept(ssl.get()) != 1) {  // such as a client that refused the certificate
        ERR_clear_error();
        return;
    }
    std::string head;
    char buf[1024];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
        const int n = SSL_read(ssl.get(), buf, sizeof buf);
        if (n <= 0) return;
        head.append(buf, static_cast<std::size_t>(n));
    }
    // "GET /path HTTP/1.1"
    const std::size_t sp1 = head.find(' ');
    const std::size_t sp2 = head.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return;
    const std::string path = head.substr(sp1 + 1, sp2 - sp1 - 1);
    std::string response;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(path);
        const auto it = routes_.find(path);
        response = it != routes_.end() ? it->second : http_response("404 Not Found", "not here");
    }
    for (std::size_t at = 0; at < response.size();) {
        const int n =
            SSL_write(ssl.get(), response.data() + at,
                      static_cast<int>(std::min<std::size_t>(response.size() - at, 16384)));
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
    }
    SSL_shutdown(ssl.get());
    ERR_clear_error();
}

// ---- SilentListener ----

SilentListener::SilentListener() {
    fd_ = listen_on_loopback(port_);
}

SilentListener::~SilentListener() {
    close(fd_);
}

bool SilentListener::reached() {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

}  // namespace numbrook::testing

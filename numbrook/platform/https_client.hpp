// The real HTTPS client (libcurl, loaded at the first request): certificates and host names
// always verified, HTTPS only (redirects included), time limits and a body size limit.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "numbrook/seams/https.hpp"

namespace numbrook {

struct HttpsLimits {
    long connect_ms = 5000;          // to set up the connection
    long total_ms = 10000;           // for the whole request, redirects included
    std::size_t max_body = 1 << 20;  // larger answers fail
    long max_redirects = 5;
};

class HttpsClient : public Https {
  public:
    // ca_file, when not empty, names a PEM file of the only certificates to trust instead
    // of the system's (for tests against a local server); verification stays on.
    // interrupted, when given, is asked while a request waits: once it answers true the
    // request ends at once (within a fraction of a second) as an Interrupted failure.
    explicit HttpsClient(HttpsLimits limits = {}, std::string ca_file = {},
                         std::function<bool()> interrupted = {});
    // A GET of an https:// address; an error status (400 and up) is a failure.
    Result<std::string> get(const std::string& url) override;

  private:
    HttpsLimits limits_;
    std::string ca_file_;
    std::function<bool()> interrupted_;
};

}  // namespace numbrook

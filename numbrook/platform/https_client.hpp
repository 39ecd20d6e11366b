// The real HTTPS client.
#pragma once

#include "numbrook/seams/https.hpp"

namespace numbrook {

class HttpsClient : public Https {
  public:
    FetchResult get(const std::string& url) override;
};

}  // namespace numbrook

// The HTTPS seam: a GET of a web address, yielding the body.
#pragma once

#include <string>

namespace numbrook {

struct FetchResult {
    bool ok = false;
    std::string body;   // when ok
    std::string error;  // why, when not ok
};

class Https {
  public:
    virtual ~Https() = default;
    virtual FetchResult get(const std::string& url) = 0;
};

}  // namespace numbrook

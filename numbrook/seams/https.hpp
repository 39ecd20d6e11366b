// The HTTPS seam: a GET of a web address, yielding the body.
#pragma once

#include <string>

#include "numbrook/text/result.hpp"

namespace numbrook {

class Https {
  public:
    virtual ~Https() = default;
    // The body at the address, or why it could not be fetched.
    virtual Result<std::string> get(const std::string& url) = 0;
};

}  // namespace numbrook

// The calendar seam: local date and time.
#pragma once

#include "numbrook/text/dates.hpp"

namespace numbrook {

class Calendar {
  public:
    virtual ~Calendar() = default;
    virtual LocalTime now() = 0;
};

}  // namespace numbrook

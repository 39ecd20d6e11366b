// The clock seam: monotonic seconds and sleeping.
#pragma once

namespace numbrook {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual double now() = 0;
    virtual void sleep(double seconds) = 0;
};

}  // namespace numbrook

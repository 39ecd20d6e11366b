// A limit on the size of the files this process writes (ulimit -f), for disk-full cases.
#pragma once

#include <sys/resource.h>

namespace numbrook::testing {

// While it lives, files of this process may grow to `bytes` and SIGXFSZ is ignored, so a
// write past the limit fails with EFBIG instead of ending the process.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // True when the limit is in force.
    bool ok() const { return ok_; }

  private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
    bool armed_ = false;
    bool ok_ = false;
};

}  // namespace numbrook::testing

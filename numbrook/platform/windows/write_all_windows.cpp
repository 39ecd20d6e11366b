// Writing a whole buffer to a C runtime descriptor on Windows: through the file's handle, so
// that the bytes go out as they are (no text-mode line ends, no 32-bit count).
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "numbrook/platform/write_all.hpp"

namespace numbrook {

bool write_all(int fd, std::string_view data) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    while (!data.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(handle, data.data(), chunk, &written, nullptr)) {
            const DWORD e = GetLastError();
            errno = e == ERROR_DISK_FULL || e == ERROR_HANDLE_DISK_FULL ? ENOSPC
                    : e == ERROR_BROKEN_PIPE || e == ERROR_NO_DATA      ? EPIPE
                                                                        : EIO;
            return false;
        }
        data.remove_prefix(written);
    }
    return true;
}

}  // namespace numbrook

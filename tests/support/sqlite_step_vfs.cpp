#include "support/sqlite_step_vfs.hpp"

#include <sqlite3.h>

namespace numbrook::testing {

namespace {

StepHook& hook() {
    static StepHook h;
    return h;
}

void step(std::string_view what, const char* file) {
    if (hook()) hook()(what, file != nullptr ? std::string_view(file) : std::string_view());
}

sqlite3_vfs* real_vfs = nullptr;

// A file of this VFS: the system's file follows it in the same allocation.
struct StepFile {
    sqlite3_file base;
    sqlite3_file* real;
    const char* name;  // valid until the file is closed
};

sqlite3_file* real_of(sqlite3_file* f) {
    return reinterpret_cast<StepFile*>(f)->real;
}

const char* name_of(sqlite3_file* f) {
    return reinterpret_cast<StepFile*>(f)->name;
}

int x_close(sqlite3_file* f) {
    return real_of(f)->pMethods->xClose(real_of(f));
}
int x_read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
    return real_of(f)->pMethods->xRead(real_of(f), buf, n, at);
}
int x_write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
    step("write", name_of(f));
    return real_of(f)->pMethods->xWrite(real_of(f), buf, n, at);
}
int x_truncate(sqlite3_file* f, sqlite3_int64 size) {
    step("truncate", name_of(f));
    return real_of(f)->pMethods->xTruncate(real_of(f), size);
}
int x_sync(sqlite3_file* f, int flags) {
    step("sync", name_of(f));
    return real_of(f)->pMethods->xSync(real_of(f), flags);
}
int x_file_size(sqlite3_file* f, sqlite3_int64* size) {
    return real_of(f)->pMethods->xFileSize(real_of(f), size);
}
int x_lock(sqlite3_file* f, int level) {
    return real_of(f)->pMethods->xLock(real_of(f), level);
}
int x_unlock(sqlite3_file* f, int level) {
    return real_of(f)->pMethods->xUnlock(real_of(f), level);
}
int x_check_reserved_lock(sqlite3_file* f, int* out) {
    return real_of(f)->pMethods->xCheckReservedLock(real_of(f), out);
}
int x_file_control(sqlite3_file* f, int op, void* arg) {
    return real_of(f)->pMethods->xFileControl(real_of(f), op, arg);
}
int x_sector_size(sqlite3_file* f) {
    return real_of(f)->pMethods->xSectorSize(real_of(f));
}
int x_device_characteristics(sqlite3_file* f) {
    return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f));
}
int x_shm_map(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return real_of(f)->pMethods->xShmMap(real_of(f), page, size, extend, out);
}
int x_shm_lock(sqlite3_file* f, int offset, int n, int flags) {
    return real_of(f)->pMethods->xShmLock(real_of(f), offset, n, flags);
}
void x_shm_barrier(sqlite3_file* f) {
    real_of(f)->pMethods->xShmBarrier(real_of(f));
}
int x_shm_unmap(sqlite3_file* f, int del) {
    return real_of(f)->pMethods->xShmUnmap(real_of(f), del);
}

// Version 2: no memory-mapped reads, so that every write goes through x_write.
const sqlite3_io_methods step_methods = {2,
                                         x_close,
                                         x_read,
                                         x_write,
                                         x_truncate,
                                         x_sync,
                                         x_file_size,
                                         x_lock,
                                         x_unlock,
                                         x_check_reserved_lock,
                                         x_file_control,
                                         x_sector_size,
                                         x_device_characteristics,
                                         x_shm_map,
                                         x_shm_lock,
                                         x_shm_barrier,
                                         x_shm_unmap,
                                         nullptr,
                                         nullptr};

int x_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
    auto* sf = reinterpret_cast<StepFile*>(f);
    sf->real = reinterpret_cast<sqlite3_file*>(sf + 1);
    sf->name = name;
    sf->base.pMethods = nullptr;
    const int rc = real_vfs->xOpen(real_vfs, name, sf->real, flags, out_flags);
    if (sf->real->pMethods != nullptr) sf->base.pMethods = &step_methods;
    return rc;
}
int x_delete(sqlite3_vfs*, const char* name, int sync_dir) {
    step("delete", name);
    return real_vfs->xDelete(real_vfs, name, sync_dir);
}
int x_access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return real_vfs->xAccess(real_vfs, name, flags, out);
}
int x_full_pathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return real_vfs->xFullPathname(real_vfs, name, n, out);
}

sqlite3_vfs step_vfs;

}  // namespace

void install_step_vfs(StepHook h) {
    hook() = std::move(h);
    sqlite3_vfs& vfs = step_vfs;
    if (real_vfs != nullptr) {
        sqlite3_vfs_register(&vfs, 1);
        return;
    }
    real_vfs = sqlite3_vfs_find(nullptr);
    vfs = *real_vfs;
    vfs.iVersion = 2;
    vfs.szOsFile = static_cast<int>(sizeof(StepFile)) + real_vfs->szOsFile;
    vfs.zName = "numbrook-steps";
    vfs.xOpen = x_open;
    vfs.xDelete = x_delete;
    vfs.xAccess = x_access;
    vfs.xFullPathname = x_full_pathname;
    vfs.pAppData = nullptr;
    sqlite3_vfs_register(&vfs, 1);
}

StepVfs::~StepVfs() {
    hook() = nullptr;
    sqlite3_vfs_unregister(&step_vfs);
    if (real_vfs != nullptr) sqlite3_vfs_register(real_vfs, 1);
}

}  // namespace numbrook::testing

// SQLite, loaded when the program first calls it rather than at every start. Debian's
// libsqlite3 binds all of its symbols when it is loaded, which costs as much as the rest of a
// start-up; most starts never touch the history before the first game ends. The program (not
// the tests, benchmarks or fuzz targets) links this file in place of the library: each SQLite
// call it makes is defined here, with the library's own declaration, and forwards to the
// library, loaded by the first of them. A call missing here fails the program's link.
// Without the library, opening a database fails with a reason, and nothing else is reached.
#include <dlfcn.h>
#include <sqlite3.h>

namespace {

constexpr const char* library_name = "libsqlite3.so.0";

void* library() {
    static void* const lib = dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
    return lib;
}

// The library's function of this name and type; nullptr without the library.
template <typename F>
F* real(const char* name) {
    void* lib = library();
    return lib != nullptr ? reinterpret_cast<F*>(dlsym(lib, name)) : nullptr;
}

// The library's function fn, looked up once.
#define NUMBROOK_REAL(fn) static decltype(::fn)* const real_fn = real<decltype(::fn)>(#fn)

}  // namespace

int sqlite3_open_v2(const char* filename, sqlite3** db, int flags, const char* vfs) {
    NUMBROOK_REAL(sqlite3_open_v2);
    if (real_fn != nullptr) return real_fn(filename, db, flags, vfs);
    *db = nullptr;
    return SQLITE_CANTOPEN;
}

const char* sqlite3_errstr(int code) {
    NUMBROOK_REAL(sqlite3_errstr);
    return real_fn != nullptr ? real_fn(code)
                              : "the SQLite library (libsqlite3.so.0) could not be loaded";
}

sqlite3_vfs* sqlite3_vfs_find(const char* name) {
    NUMBROOK_REAL(sqlite3_vfs_find);
    return real_fn != nullptr ? real_fn(name) : nullptr;
}

int sqlite3_sleep(int ms) {
    NUMBROOK_REAL(sqlite3_sleep);
    return real_fn != nullptr ? real_fn(ms) : 0;
}

// The calls below take a connection or a statement, which only the library makes.

int sqlite3_close_v2(sqlite3* db) {
    NUMBROOK_REAL(sqlite3_close_v2);
    return real_fn != nullptr ? real_fn(db) : SQLITE_OK;
}

const char* sqlite3_errmsg(sqlite3* db) {
    NUMBROOK_REAL(sqlite3_errmsg);
    return real_fn != nullptr ? real_fn(db) : sqlite3_errstr(SQLITE_CANTOPEN);
}

int sqlite3_extended_result_codes(sqlite3* db, int on) {
    NUMBROOK_REAL(sqlite3_extended_result_codes);
    return real_fn != nullptr ? real_fn(db, on) : SQLITE_MISUSE;
}

int sqlite3_extended_errcode(sqlite3* db) {
    NUMBROOK_REAL(sqlite3_extended_errcode);
    return real_fn != nullptr ? real_fn(db) : SQLITE_CANTOPEN;
}

int sqlite3_system_errno(sqlite3* db) {
    NUMBROOK_REAL(sqlite3_system_errno);
    return real_fn != nullptr ? real_fn(db) : 0;
}

void sqlite3_progress_handler(sqlite3* db, int instructions, int (*handler)(void*), void* arg) {
    NUMBROOK_REAL(sqlite3_progress_handler);
    if (real_fn != nullptr) real_fn(db, instructions, handler, arg);
}

int sqlite3_busy_timeout(sqlite3* db, int ms) {
    NUMBROOK_REAL(sqlite3_busy_timeout);
    return real_fn != nullptr ? real_fn(db, ms) : SQLITE_MISUSE;
}

int sqlite3_file_control(sqlite3* db, const char* name, int op, void* arg) {
    NUMBROOK_REAL(sqlite3_file_control);
    return real_fn != nullptr ? real_fn(db, name, op, arg) : SQLITE_MISUSE;
}

int sqlite3_busy_handler(sqlite3* db, int (*handler)(void*, int), void* arg) {
    NUMBROOK_REAL(sqlite3_busy_handler);
    return real_fn != nullptr ? real_fn(db, handler, arg) : SQLITE_MISUSE;
}

int sqlite3_wal_checkpoint_v2(sqlite3* db, const char* name, int mode, int* log, int* copied) {
    NUMBROOK_REAL(sqlite3_wal_checkpoint_v2);
    return real_fn != nullptr ? real_fn(db, name, mode, log, copied) : SQLITE_MISUSE;
}

int sqlite3_db_readonly(sqlite3* db, const char* name) {
    NUMBROOK_REAL(sqlite3_db_readonly);
    return real_fn != nullptr ? real_fn(db, name) : -1;
}

int sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**),
                 void* arg, char** error) {
    NUMBROOK_REAL(sqlite3_exec);
    return real_fn != nullptr ? real_fn(db, sql, callback, arg, error) : SQLITE_MISUSE;
}

int sqlite3_prepare_v2(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** stmt,
                       const char** tail) {
    NUMBROOK_REAL(sqlite3_prepare_v2);
    return real_fn != nullptr ? real_fn(db, sql, bytes, stmt, tail) : SQLITE_MISUSE;
}

sqlite3_int64 sqlite3_last_insert_rowid(sqlite3* db) {
    NUMBROOK_REAL(sqlite3_last_insert_rowid);
    return real_fn != nullptr ? real_fn(db) : 0;
}

int sqlite3_step(sqlite3_stmt* stmt) {
    NUMBROOK_REAL(sqlite3_step);
    return real_fn != nullptr ? real_fn(stmt) : SQLITE_MISUSE;
}

int sqlite3_reset(sqlite3_stmt* stmt) {
    NUMBROOK_REAL(sqlite3_reset);
    return real_fn != nullptr ? real_fn(stmt) : SQLITE_MISUSE;
}

int sqlite3_clear_bindings(sqlite3_stmt* stmt) {
    NUMBROOK_REAL(sqlite3_clear_bindings);
    return real_fn != nullptr ? real_fn(stmt) : SQLITE_MISUSE;
}

int sqlite3_finalize(sqlite3_stmt* stmt) {
    NUMBROOK_REAL(sqlite3_finalize);
    return real_fn != nullptr ? real_fn(stmt) : SQLITE_OK;
}

int sqlite3_bind_int64(sqlite3_stmt* stmt, int index, sqlite3_int64 value) {
    NUMBROOK_REAL(sqlite3_bind_int64);
    return real_fn != nullptr ? real_fn(stmt, index, value) : SQLITE_MISUSE;
}

int sqlite3_bind_double(sqlite3_stmt* stmt, int index, double value) {
    NUMBROOK_REAL(sqlite3_bind_double);
    return real_fn != nullptr ? real_fn(stmt, index, value) : SQLITE_MISUSE;
}

int sqlite3_bind_text64(sqlite3_stmt* stmt, int index, const char* text, sqlite3_uint64 bytes,
                        void (*destructor)(void*), unsigned char encoding) {
    NUMBROOK_REAL(sqlite3_bind_text64);
    return real_fn != nullptr ? real_fn(stmt, index, text, bytes, destructor, encoding)
                              : SQLITE_MISUSE;
}

int sqlite3_bind_blob64(sqlite3_stmt* stmt, int index, const void* bytes, sqlite3_uint64 size,
                        void (*destructor)(void*)) {
    NUMBROOK_REAL(sqlite3_bind_blob64);
    return real_fn != nullptr ? real_fn(stmt, index, bytes, size, destructor) : SQLITE_MISUSE;
}

int sqlite3_bind_null(sqlite3_stmt* stmt, int index) {
    NUMBROOK_REAL(sqlite3_bind_null);
    return real_fn != nullptr ? real_fn(stmt, index) : SQLITE_MISUSE;
}

int sqlite3_column_type(sqlite3_stmt* stmt, int column) {
    NUMBROOK_REAL(sqlite3_column_type);
    return real_fn != nullptr ? real_fn(stmt, column) : SQLITE_NULL;
}

const void* sqlite3_column_blob(sqlite3_stmt* stmt, int column) {
    NUMBROOK_REAL(sqlite3_column_blob);
    return real_fn != nullptr ? real_fn(stmt, column) : nullptr;
}

sqlite3_int64 sqlite3_column_int64(sqlite3_stmt* stmt, int column) {
    NUMBROOK_REAL(sqlite3_column_int64);
    return real_fn != nullptr ? real_fn(stmt, column) : 0;
}

double sqlite3_column_double(sqlite3_stmt* stmt, int column) {
    NUMBROOK_REAL(sqlite3_column_double);
    return real_fn != nullptr ? real_fn(stmt, column) : 0;
}

const unsigned char* sqlite3_column_text(sqlite3_stmt* stmt, int column) {
    NUMBROOK_REAL(sqlite3_column_text);
    return real_fn != nullptr ? real_fn(stmt, column) : nullptr;
}

int sqlite3_column_bytes(sqlite3_stmt* stmt, int column) {
    NUMBROOK_REAL(sqlite3_column_bytes);
    return real_fn != nullptr ? real_fn(stmt, column) : 0;
}

// A shared library that defines nothing: built as build/no-sqlite/libsqlite3.so.0, so that a
// test can start the program where the SQLite it loads has none of SQLite's functions.

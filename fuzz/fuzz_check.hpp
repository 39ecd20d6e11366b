// What every fuzz target shares: a property check that stops the run with the failing
// property, and a file seam holding one file in memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "numbrook/seams/files.hpp"

// Stops the run when a property does not hold; libFuzzer keeps the input as a finding.
#define FUZZ_CHECK(cond)                                                                     \
    do {                                                                                     \
        if (!(cond)) {                                                                       \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                    \
        }                                                                                    \
    } while (0)

namespace numbrook::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Files held in a map, read whole or in small pieces; writes replace the content.
class MapFiles : public Files {
  public:
    std::string root() const override { return "/fuzz"; }
    Result<std::string> read(const std::string& path, std::size_t max_size) override {
        auto it = files.find(path);
        if (it == files.end()) return fail_missing("No such file");
        if (it->second.size() > max_size) return fail("too large");
        return it->second;
    }
    Result<std::unique_ptr<InputStream>> open_read(const std::string& path) override {
        auto it = files.find(path);
        if (it == files.end()) return fail_missing("No such file");
        return std::unique_ptr<InputStream>(std::make_unique<Pieces>(it->second));
    }
    bool is_file(const std::string& path) override { return files.count(path) != 0; }
    bool is_dir(const std::string&) override { return true; }
    Status make_dir(const std::string&) override { return {}; }
    Status write_atomic(const std::string& path, std::string_view data) override {
        files[path] = std::string(data);
        return {};
    }
    Status create_new(const std::string& path, std::string_view data) override {
        if (!files.emplace(path, std::string(data)).second) return fail("File exists");
        return {};
    }
    Result<std::vector<DirEntry>> list_dir(const std::string&) override {
        return std::vector<DirEntry>{};
    }
    std::vector<std::string> drives() override { return {"/"}; }

    std::map<std::string, std::string> files;

  private:
    // Hands out at most 7 bytes a read, so that readers meet every buffer boundary.
    class Pieces : public InputStream {
      public:
        explicit Pieces(std::string data) : data_(std::move(data)) {}
        std::ptrdiff_t read(char* buf, std::size_t size) override {
            const std::size_t n = std::min({size, std::size_t{7}, data_.size() - at_});
            data_.copy(buf, n, at_);
            at_ += n;
            return static_cast<std::ptrdiff_t>(n);
        }
        std::string error() const override { return {}; }

      private:
        std::string data_;
        std::size_t at_ = 0;
    };
};

}  // namespace numbrook::fuzz

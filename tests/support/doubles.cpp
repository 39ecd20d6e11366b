#include "support/doubles.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "numbrook/present/default_data.hpp"

namespace numbrook::testing {

std::optional<std::string> ScriptedConsole::read_line() {
    if (input.empty()) return std::nullopt;
    std::string line = std::move(input.front());
    input.pop_front();
    if (echo) output += line + "\n";
    return line;
}

std::string ScriptedConsole::take() {
    std::string s = output.substr(taken_);
    taken_ = output.size();
    return s;
}

double FakeClock::now() {
    if (readings.empty()) return time;
    double v = readings.front();
    if (readings.size() > 1) readings.pop_front();
    time = v;
    return v;
}

SeededRandom::SeededRandom(unsigned long seed) : gmp_(gmp_randinit_mt), mt_(seed) {
    gmp_.seed(seed);
}

Whole SeededRandom::between(const Whole& lo, const Whole& hi) {
    if (!scripted_wholes.empty()) {
        Whole w = scripted_wholes.front();
        scripted_wholes.pop_front();
        return w;
    }
    return lo + gmp_.get_z_range(Whole(hi - lo + 1));
}

std::size_t SeededRandom::index(std::size_t n) {
    if (!scripted_indexes.empty()) {
        std::size_t i = scripted_indexes.front();
        scripted_indexes.pop_front();
        return i;
    }
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(mt_);
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "numbrook-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& rel, std::string_view data) const {
    std::filesystem::path p = std::filesystem::path(path_) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
}

std::string TempDir::read(const std::string& rel) const {
    std::ifstream f(std::filesystem::path(path_) / rel, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

bool TempDir::exists(const std::string& rel) const {
    return std::filesystem::exists(std::filesystem::path(path_) / rel);
}

bool FaultyFiles::write_atomic(const std::string& rel, std::string_view data, std::string* err) {
    if (++writes == fail_write_number) {
        if (err) *err = "Input/output error";
        return false;
    }
    return DiskFiles::write_atomic(rel, data, err);
}

bool FaultyFiles::create_new(const std::string& rel, std::string_view data, std::string* err) {
    if (++writes == fail_write_number) {
        if (err) *err = "Input/output error";
        return false;
    }
    return DiskFiles::create_new(rel, data, err);
}

Harness::Harness() {
    install_defaults();
}

void Harness::install_defaults() {
    dir.write("data/setting.json", default_setting_json());
    dir.write("data/preset_data.json", default_preset_json());
    dir.write("data/country.json", default_country_json());
    std::filesystem::create_directories(std::filesystem::path(dir.path()) / "saves");
}

void Harness::load_settings() {
    ScriptedConsole quiet;
    app.setting = load_setting(files, quiet);
    app.pal = change_col(app.setting);
}

ScreenHarness::ScreenHarness(bool colour) {
    write_profile(test_profile);
    load_settings();
    if (!colour) set("NoColor", true);
    app.player = Player("Tester", 0, "Thailand", "255;255;255", "0;0;0");
    console.echo = true;
}

}  // namespace numbrook::testing

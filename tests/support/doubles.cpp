#include "support/doubles.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "numbrook/platform/line_keys.hpp"
#include "numbrook/records/default_data.hpp"

namespace numbrook::testing {

void ScriptedConsole::write(std::string_view text) {
    if (fault_) return;
    if (output_room && text.size() > *output_room) {
        output.append(text.substr(0, *output_room));
        *output_room = 0;
        fault_ =
            OutputFault{output_closed, output_closed ? "Broken pipe" : "No space left on device"};
        return;
    }
    if (output_room) *output_room -= text.size();
    output.append(text);
}

std::optional<std::string> ScriptedConsole::read_line() {
    if (input.empty() || fault_) return std::nullopt;
    std::string line = std::move(input.front());
    input.pop_front();
    if (echo) output += line + "\n";
    return line;
}

std::optional<std::string> ScriptedConsole::read_answer(const std::function<void()>& on_first_key) {
    if (keys_timed && !input.empty()) on_first_key();
    return read_line();
}

namespace {

// A key line over the scripted console's keys.
class ScriptedKeyLine : public KeyLine {
  public:
    ScriptedKeyLine(std::deque<TimedKeys>& keys, FakeClock& clock) : keys_(keys), clock_(clock) {}

    KeyLineStep next(std::string& line, double seconds) override {
        for (;;) {
            while (pos_ < bytes_.size()) {
                switch (editor_.apply(static_cast<unsigned char>(bytes_[pos_++]), line)) {
                    case LineKeys::Effect::None:
                        break;
                    case LineKeys::Effect::Changed:
                        return {KeyLineEvent::Changed};
                    case LineKeys::Effect::Enter:
                        return {KeyLineEvent::Enter};
                    case LineKeys::Effect::End:
                        keys_.clear();
                        return {KeyLineEvent::Ended};
                }
            }
            if (keys_.empty()) return {KeyLineEvent::Ended};
            TimedKeys& k = keys_.front();
            if (k.after > seconds) {
                clock_.time += seconds;
                k.after -= seconds;
                return {KeyLineEvent::Timeout};
            }
            clock_.time += k.after;
            const TimedKeys taken = std::move(k);
            keys_.pop_front();
            if (taken.stopped > 0) {
                clock_.time += taken.stopped;
                return {KeyLineEvent::Resumed, taken.stopped};
            }
            bytes_ = taken.bytes;
            pos_ = 0;
        }
    }

  private:
    std::deque<TimedKeys>& keys_;
    FakeClock& clock_;
    LineKeys editor_;
    std::string bytes_;
    std::size_t pos_ = 0;
};

}  // namespace

std::unique_ptr<KeyLine> ScriptedConsole::key_line() {
    if (!key_clock) return nullptr;
    ++key_lines;
    return std::make_unique<ScriptedKeyLine>(keys, *key_clock);
}

std::optional<std::string> ScriptedConsole::read_line_within(std::size_t most) {
    limits.push_back(most);
    return read_line();
}

bool ScriptedConsole::page(std::string_view text) {
    if (!at_terminal || !pager) return false;
    paged.emplace_back(text);
    return true;
}

bool ScriptedConsole::interrupted() const {
    if (interrupt_after < 0) return false;
    if (interrupt_after == 0) return true;
    --interrupt_after;
    return false;
}

std::string ScriptedConsole::take() {
    std::string s = output.substr(taken_);
    taken_ = output.size();
    return s;
}

double FakeClock::now() {
    if (readings.empty()) return time;
    const double v = readings.front();
    if (readings.size() > 1) readings.pop_front();
    time = v;
    return v;
}

void FakeClock::sleep(double seconds) {
    sleeps.push_back(seconds);
    if (!sleep_advances) return;
    time += seconds;
    for (double& r : readings) r += seconds;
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
        const std::size_t i = scripted_indexes.front();
        scripted_indexes.pop_front();
        return i;
    }
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(mt_);
}

TempDir::TempDir() {
    // A new folder of a random name, made by this call alone (as mkdtemp does, on any system).
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "numbrook-test-%08x", rd());
        const std::filesystem::path p = std::filesystem::temp_directory_path() / name;
        if (std::filesystem::create_directory(p)) {
            path_ = p.generic_string();
            return;
        }
    }
    throw std::runtime_error("no temporary folder could be made");
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& rel, std::string_view data) const {
    const std::filesystem::path p = std::filesystem::path(path_) / rel;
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

// ---- MemoryFiles ----

namespace {

// What a failure that FaultyFiles injects gives as its reason.
constexpr const char* injected_fault = "Input/output error";

class StringStream : public InputStream {
  public:
    explicit StringStream(std::string data) : data_(std::move(data)) {}
    std::ptrdiff_t read(char* buf, std::size_t size) override {
        const std::size_t n = std::min(size, data_.size() - at_);
        data_.copy(buf, n, at_);
        at_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }
    std::string error() const override { return {}; }

  private:
    std::string data_;
    std::size_t at_ = 0;
};

// The parent's key: "" (the root) for a key below the root, "/" for "/mnt", "" for "/".
std::string parent_of(const std::string& key) {
    const std::size_t slash = key.find_last_of('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return key.size() > 1 ? "/" : "";
    return key.substr(0, slash);
}

}  // namespace

MemoryFiles::MemoryFiles() {
    folders.insert("");
}

std::string MemoryFiles::key(const std::string& path) const {
    const std::string r = root();
    if (path == r) return "";
    if (path.compare(0, r.size() + 1, r + "/") == 0) return path.substr(r.size() + 1);
    return path;
}

std::string MemoryFiles::absolute(const std::string& k) const {
    if (k.empty()) return root();
    if (k.front() == '/') return k;
    return root() + "/" + k;
}

void MemoryFiles::made(const std::string& k) {
    made_at_.emplace(k, made_at_.size() + 1);
}

bool MemoryFiles::parent_exists(const std::string& k) const {
    const std::string p = parent_of(k);
    return p == "/" || folders.count(p) != 0;
}

Result<std::string> MemoryFiles::read(const std::string& path, std::size_t max_size) {
    const std::string k = key(path);
    if (folders.count(k)) return fail("is a folder, not a file");
    if (!files.count(k)) return fail_missing("No such file or directory");
    if (unreadable.count(k)) return fail("Permission denied");
    if (files.at(k).size() > max_size)
        return fail("is larger than " + std::to_string(max_size) + " bytes");
    return files.at(k);
}

Result<std::unique_ptr<InputStream>> MemoryFiles::open_read(const std::string& path) {
    Result<std::string> whole = read(path, std::string().max_size());
    if (!whole) return std::move(whole).failure();
    return std::unique_ptr<InputStream>(std::make_unique<StringStream>(std::move(*whole)));
}

bool MemoryFiles::is_file(const std::string& path) {
    return files.count(key(path)) != 0;
}

bool MemoryFiles::is_dir(const std::string& path) {
    const std::string k = key(path);
    return k == "/" || folders.count(k) != 0;
}

bool MemoryFiles::can_enter(const std::string& path) {
    return is_dir(path) && unsearchable.count(key(path)) == 0;
}

Status MemoryFiles::make_dir(const std::string& path) {
    const std::string k = key(path);
    if (folders.count(k)) return {};
    if (files.count(k)) return fail("File exists");
    if (!parent_exists(k)) return fail("No such file or directory");
    folders.insert(k);
    made(k);
    return {};
}

Status MemoryFiles::write_atomic(const std::string& path, std::string_view data) {
    const std::string k = key(path);
    if (folders.count(k)) return fail("Is a directory");
    if (!parent_exists(k)) return fail("No such file or directory");
    files[k] = std::string(data);
    made(k);
    return {};
}

Status MemoryFiles::create_new(const std::string& path, std::string_view data) {
    const std::string k = key(path);
    if (folders.count(k) || files.count(k)) return fail("File exists");
    if (!parent_exists(k)) return fail("No such file or directory");
    files[k] = std::string(data);
    made(k);
    return {};
}

void MemoryFiles::put(const std::string& path, std::string_view data) {
    const std::string k = key(path);
    add_dir(parent_of(k));
    files[k] = std::string(data);
    made(k);
}

void MemoryFiles::add_dir(const std::string& path) {
    const std::string k = key(path);
    if (k.empty() || k == "/" || folders.count(k)) return;
    add_dir(parent_of(k));
    folders.insert(k);
    made(k);
}

Result<std::vector<DirEntry>> MemoryFiles::list_dir(const std::string& path) {
    const std::string k = key(path);
    if (!is_dir(path))
        return fail(files.count(k) ? "Not a directory" : "No such file or directory");
    if (unlistable.count(k)) return fail("Permission denied");
    const std::string at = absolute(k);
    std::vector<std::pair<std::size_t, DirEntry>> found;
    auto consider = [&](const std::string& entry, bool regular) {
        const std::string a = absolute(entry);
        const std::size_t slash = a.find_last_of('/');
        if (a == at || slash == std::string::npos) return;
        const std::string parent = slash == 0 ? "/" : a.substr(0, slash);
        if (parent != at) return;
        const auto seq = made_at_.find(entry);
        found.push_back({seq == made_at_.end() ? 0 : seq->second, {a.substr(slash + 1), regular}});
    };
    for (const std::string& f : folders) consider(f, false);
    for (const auto& [f, data] : files) consider(f, true);
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.name < b.second.name;
    });
    std::vector<DirEntry> out;
    for (auto& [seq, e] : found) out.push_back(std::move(e));
    return out;
}

std::string MemoryFiles::content(const std::string& path) const {
    const auto it = files.find(key(path));
    return it == files.end() ? std::string() : it->second;
}

bool MemoryFiles::has(const std::string& path) const {
    const std::string k = key(path);
    return files.count(k) != 0 || folders.count(k) != 0;
}

// ---- FaultyFiles ----

Result<std::string> FaultyFiles::read(const std::string& path, std::size_t max_size) {
    if (++reads == fail_read_number) return fail(injected_fault);
    return inner_->read(path, max_size);
}

Result<std::unique_ptr<InputStream>> FaultyFiles::open_read(const std::string& path) {
    if (++reads == fail_read_number) return fail(injected_fault);
    return inner_->open_read(path);
}

bool FaultyFiles::fail_this_write() {
    return ++writes == fail_write_number;
}

Status FaultyFiles::write_atomic(const std::string& path, std::string_view data) {
    if (fail_this_write()) return fail(injected_fault);
    return inner_->write_atomic(path, data);
}

Status FaultyFiles::create_new(const std::string& path, std::string_view data) {
    if (fail_this_write()) return fail(injected_fault);
    return inner_->create_new(path, data);
}

Result<std::string> FakeHttps::get(const std::string& url) {
    requested.push_back(url);
    const auto it = answers.find(url);
    if (it == answers.end()) return fail("Could not resolve host");
    return it->second;
}

// ---- key events ----

bool ScriptedKeys::ready(std::string* why) {
    if (!is_terminal && why) *why = "standard input is not a terminal";
    return is_terminal;
}

nb_lib::Waited ScriptedKeys::wait() {
    ++waits;
    if (moments.empty()) return nb_lib::Waited::Ended;
    now_ = std::move(moments.front());
    moments.pop_front();
    if (now_.redraw) {
        now_ = {};
        return nb_lib::Waited::Redraw;
    }
    return nb_lib::Waited::Event;
}

bool ScriptedKeys::held(Key key, bool with_shift) const {
    for (Key k : now_.keys)
        if (k == key) return !with_shift || now_.shift;
    return false;
}

void ScriptedKeys::send_escape() {
    ++escapes;
    now_ = {};
}

void ScriptedKeys::press(Key key, bool shift) {
    hold({key}, shift);
    hold({});
}

// ---- harnesses ----

Harness::Harness() {
    install_defaults();
}

void Harness::install_defaults() {
    disk.put("data/setting.json", default_setting_json());
    disk.put("data/preset_data.json", default_preset_json());
    disk.put("data/country.json", default_country_json());
    disk.folders.insert("saves");
}

void Harness::load_settings() {
    app.setting = load_setting(files).value;
    app.pal = change_col(app.setting);
}

ScreenHarness::ScreenHarness(bool colour) {
    write_profile(test_profile);
    load_settings();
    if (!colour) set(SettingKey::NoColor, true);
    app.player = Player("Tester", 0, "Thailand", "255;255;255", "0;0;0");
    console.echo = true;
}

}  // namespace numbrook::testing

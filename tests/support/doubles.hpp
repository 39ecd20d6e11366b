// Scripted stand-ins for the console, clock, calendar, random source, files and HTTPS, a
// temporary program folder, and harnesses that wire them into an App.
#pragma once

#include <gmpxx.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "nb_lib/key_events.hpp"
#include "numbrook/platform/disk_files.hpp"
#include "numbrook/screens/app.hpp"
#include "support/outcome.hpp"

namespace numbrook::testing {

class FakeClock;

// Keys typed at a scripted key line: their bytes, `after` seconds of the clock after the
// last; or, with `stopped` set, a stop of that many seconds and the program going on.
struct TimedKeys {
    double after = 0;
    std::string bytes;
    double stopped = 0;
};

// Queued input lines and captured output. Running out of lines is end of input. With
// key_clock set, key_line() reads the queued keys, moving that clock on by their times, as a
// terminal in key mode would (the real byte editor of platform/line_keys); running out of
// keys is end of input there too.
class ScriptedConsole : public Console {
  public:
    ScriptedConsole() = default;
    explicit ScriptedConsole(std::vector<std::string> lines) : input(lines.begin(), lines.end()) {}
    void write(std::string_view text) override;
    std::optional<std::string> read_line() override;
    std::optional<OutputFault> output_fault() const override { return fault_; }
    // read_line(); with keys_timed, the first key of every line is reported first.
    std::optional<std::string> read_answer(const std::function<void()>& on_first_key) override;
    // read_line(), the limit asked for kept in limits.
    std::optional<std::string> read_line_within(std::size_t most) override;
    bool typed_at_terminal() const override { return at_terminal; }
    bool shows_at_terminal() const override { return at_terminal; }
    // False until interrupted() has been asked interrupt_after times (never when negative).
    bool interrupted() const override;
    std::optional<Size> screen_size() const override { return size; }
    // At a terminal with pager set: the text kept in paged.
    bool page(std::string_view text) override;
    void feed(std::vector<std::string> lines) {
        input.insert(input.end(), lines.begin(), lines.end());
    }
    std::unique_ptr<KeyLine> key_line() override;
    // Output since the last call of take().
    std::string take();

    std::deque<std::string> input;
    std::string output;
    // When set, every line read is echoed after the prompt, as a terminal shows it.
    bool echo = false;
    // When set, read_answer() reports a first key for every line, as a terminal does: the
    // caller reads its moment from the clock.
    bool keys_timed = false;
    // When set, the output takes this many bytes more and then fails, as a closed pipe when
    // output_closed is set, else as a full disk (then reads end, as the real console's do).
    std::optional<std::size_t> output_room;
    bool output_closed = false;
    // The key lines' clock and keys; key_line() gives nullptr while the clock is not set.
    FakeClock* key_clock = nullptr;
    std::deque<TimedKeys> keys;
    int key_lines = 0;  // how many key lines were opened
    // When set, the console is a terminal, for input and output.
    bool at_terminal = false;
    // The limits read_line_within() was asked for, in order.
    std::vector<std::size_t> limits;
    // Ctrl-C comes at the interrupt_after-th look, and stays.
    mutable int interrupt_after = -1;
    // The terminal's size (with at_terminal), and whether a pager runs there.
    std::optional<Size> size;
    bool pager = false;
    std::vector<std::string> paged;

  private:
    std::size_t taken_ = 0;
    std::optional<OutputFault> fault_;
};

// Advances only when told; sleep returns at once, records its duration and, when
// sleep_advances is set, moves the time on by it.
class FakeClock : public Clock {
  public:
    double now() override;
    void sleep(double seconds) override;

    double time = 1000.0;
    // When not empty, each now() returns the next value (then the last one again).
    std::deque<double> readings;
    std::vector<double> sleeps;
    bool sleep_advances = false;
};

class FixedCalendar : public Calendar {
  public:
    LocalTime now() override { return time; }
    // Sat, 14 Dec 2024 09:50:12 +0700
    LocalTime time{6, 14, 12, 2024, 9, 50, 12, 7 * 60};
};

// Deterministic draws from a seed, or scripted draws when queued.
class SeededRandom : public Random {
  public:
    explicit SeededRandom(unsigned long seed = 42);
    Whole between(const Whole& lo, const Whole& hi) override;
    std::size_t index(std::size_t n) override;

    std::deque<Whole> scripted_wholes;         // used first, as long as any remain
    std::deque<std::size_t> scripted_indexes;  // likewise

  private:
    gmp_randclass gmp_;
    std::mt19937_64 mt_;
};

// A fresh temporary folder, removed with everything in it on destruction.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    void write(const std::string& rel, std::string_view data) const;
    std::string read(const std::string& rel) const;
    bool exists(const std::string& rel) const;

  private:
    std::string path_;
};

// Files held in memory below the root "/numbrook": a map of file contents and a set of
// folders. Paths are relative to the root, or absolute below it; folders outside the root
// are kept under their absolute path ("/mnt"), and "/" is always a folder. A folder lists
// its entries in the order they were made (those put straight into the sets first, by name).
class MemoryFiles : public Files {
  public:
    MemoryFiles();
    std::string root() const override { return "/numbrook"; }
    Result<std::string> read(const std::string& path, std::size_t max_size) override;
    Result<std::unique_ptr<InputStream>> open_read(const std::string& path) override;
    bool is_file(const std::string& path) override;
    bool is_dir(const std::string& path) override;
    bool can_enter(const std::string& path) override;
    Status make_dir(const std::string& path) override;
    Status write_atomic(const std::string& path, std::string_view data) override;
    Status create_new(const std::string& path, std::string_view data) override;
    Result<std::vector<DirEntry>> list_dir(const std::string& path) override;
    std::vector<std::string> drives() override { return drive_list; }

    // Setting up and inspecting: a file with its folders, its content ("" when missing).
    void put(const std::string& path, std::string_view data);
    // A folder with its parents.
    void add_dir(const std::string& path);
    std::string content(const std::string& path) const;
    bool has(const std::string& path) const;

    std::map<std::string, std::string> files;  // by path relative to the root
    std::set<std::string> folders;             // likewise; "" is the root
    std::set<std::string> unreadable;          // files whose reads fail (permission denied)
    std::set<std::string> unlistable;          // folders whose listing fails, likewise
    std::set<std::string> unsearchable;        // folders listed but not entered, likewise
    std::vector<std::string> drive_list{"/"};

  private:
    std::string key(const std::string& path) const;
    std::string absolute(const std::string& key) const;
    bool parent_exists(const std::string& key) const;
    void made(const std::string& key);
    std::map<std::string, std::size_t> made_at_;  // when each entry was made, from 1
};

// Wraps any files seam and fails the Nth read or the Nth write when told to.
class FaultyFiles : public Files {
  public:
    explicit FaultyFiles(Files& inner) : inner_(&inner) {}
    // Wraps real files below a folder on disk.
    explicit FaultyFiles(const std::string& disk_root)
        : own_(std::make_unique<DiskFiles>(disk_root)), inner_(own_.get()) {}

    std::string root() const override { return inner_->root(); }
    Result<std::string> read(const std::string& path, std::size_t max_size) override;
    Result<std::unique_ptr<InputStream>> open_read(const std::string& path) override;
    bool is_file(const std::string& path) override { return inner_->is_file(path); }
    bool is_dir(const std::string& path) override { return inner_->is_dir(path); }
    bool can_enter(const std::string& path) override { return inner_->can_enter(path); }
    FileKind kind(const std::string& path) override { return inner_->kind(path); }
    Status make_dir(const std::string& path) override { return inner_->make_dir(path); }
    Status write_atomic(const std::string& path, std::string_view data) override;
    Status create_new(const std::string& path, std::string_view data) override;
    Result<std::vector<DirEntry>> list_dir(const std::string& path) override {
        return inner_->list_dir(path);
    }
    std::vector<std::string> drives() override { return inner_->drives(); }
    std::size_t remove_leftovers(const std::string& folder) override {
        return inner_->remove_leftovers(folder);
    }

    int fail_write_number = 0;  // 1 = the next write (atomic or new) fails; 0 = never
    int writes = 0;
    int fail_read_number = 0;  // 1 = the next read (whole or streamed) fails; 0 = never
    int reads = 0;

  private:
    // True when this write is the one to fail.
    bool fail_this_write();
    std::unique_ptr<Files> own_;
    Files* inner_;
};

// Answers from a table of addresses; an address not in it fails as unreachable.
class FakeHttps : public Https {
  public:
    Result<std::string> get(const std::string& url) override;
    std::map<std::string, Result<std::string>> answers;
    std::vector<std::string> requested;
};

// Key events from a script: each event is the set of keys held right after it. Running out
// of events is end of input.
class ScriptedKeys : public nb_lib::KeyEvents {
  public:
    using Key = nb_lib::Key;
    struct Moment {
        std::vector<Key> keys;  // held after the event
        bool shift = false;     // Shift held with them
        bool redraw = false;    // a redraw instead of a key event
    };
    bool ready(std::string* why) override;
    nb_lib::Waited wait() override;
    bool more() override { return all_read && !moments.empty(); }
    bool held(Key key, bool with_shift) const override;
    void send_escape() override;
    // A key going down (with Shift when asked), then going up.
    void press(Key key, bool shift = false);
    // One event after which exactly these keys are held.
    void hold(std::vector<Key> keys, bool shift = false) { moments.push_back({keys, shift}); }
    // The program going on after a stop: the screen is to be drawn again.
    void redraw() { moments.push_back({{}, false, true}); }

    std::deque<Moment> moments;
    bool is_terminal = true;  // false: ready() says input is not a terminal
    bool all_read = false;    // true: every event is there at once, as in a paste
    int waits = 0;
    int escapes = 0;

  private:
    Moment now_;
};

// An App on scripted doubles over in-memory files holding the default data files.
struct Harness {
    ScriptedConsole console;
    FakeClock clock;
    FixedCalendar calendar;
    SeededRandom random;
    MemoryFiles disk;
    FaultyFiles files{disk};
    FakeHttps https;
    ScriptedKeys keys;
    App app{Seams{console, clock, calendar, random, files, https, keys}};

    Harness();
    // Writes the default data files.
    void install_defaults();
    void write_profile(const std::string& content) { disk.put("data/user_data.txt", content); }
    // Settings and palette as start-up builds them (reads data/setting.json).
    void load_settings();
};

// A Harness ready for screen tests: settings loaded, the standard player in memory, typed
// lines echoed, and colours off unless asked for.
struct ScreenHarness : Harness {
    explicit ScreenHarness(bool colour = false);
    void set(SettingKey key, SettingValue v) { app.setting.set(key, std::move(v)); }
};

// The standard profile used by most screen tests: "Tester", 0 EXP, Thailand, white on black.
inline constexpr const char* test_profile = "Tester\n0\nThailand\n255;255;255\n0;0;0\n";

}  // namespace numbrook::testing

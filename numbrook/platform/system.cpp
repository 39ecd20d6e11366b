#include "numbrook/platform/system.hpp"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <random>
#include <thread>

namespace numbrook {

double SteadyClock::now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::sleep(double seconds) {
    if (console_) console_->flush();
    if (!(seconds > 0)) return;
    using namespace std::chrono;
    const double start = now();
    // Sleep in short steps so Ctrl-C is noticed promptly.
    while (!interrupted()) {
        const double left = seconds - (now() - start);
        if (left <= 0) break;
        std::this_thread::sleep_for(duration<double>(std::min(left, 0.05)));
    }
}

LocalTime SystemCalendar::now() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalTime lt;
    lt.weekday = tm.tm_wday;
    lt.day = tm.tm_mday;
    lt.month = tm.tm_mon + 1;
    lt.year = tm.tm_year + 1900;
    lt.hour = tm.tm_hour;
    lt.minute = tm.tm_min;
    lt.second = tm.tm_sec;
    lt.utc_offset_minutes = static_cast<int>(tm.tm_gmtoff / 60);
    return lt;
}

struct SystemRandom::Engines {
    gmp_randclass gmp{gmp_randinit_mt};
    std::mt19937_64 mt;
    Engines() {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
        mt.seed(seq);
        mpz_class seed = 0;
        for (int i = 0; i < 8; ++i) {
            seed <<= 32;
            seed += static_cast<unsigned long>(rd());
        }
        gmp.seed(seed);
    }
};

SystemRandom::SystemRandom() = default;
SystemRandom::~SystemRandom() = default;

SystemRandom::Engines& SystemRandom::engines() {
    // Seeding costs more than a whole start-up, so it waits for the first draw.
    if (!engines_) engines_ = std::make_unique<Engines>();
    return *engines_;
}

Whole SystemRandom::between(const Whole& lo, const Whole& hi) {
    const Whole span = hi - lo + 1;
    return lo + engines().gmp.get_z_range(span);
}

std::size_t SystemRandom::index(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(engines().mt);
}

std::string current_path() {
    std::string buf(4096, '\0');
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        if (errno != ERANGE) return ".";
        buf.resize(buf.size() * 2);
    }
    buf.resize(std::strlen(buf.c_str()));
    return buf;
}

void ignore_write_signals() {
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}

}  // namespace numbrook

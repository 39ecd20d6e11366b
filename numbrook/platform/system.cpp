#include "numbrook/platform/system.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <optional>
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

// The draws of one range fit in 64 bits: std::mt19937_64. Larger ranges: GMP's Mersenne
// Twister, which costs more to seed than a whole start-up, so each waits for its first draw.
struct SystemRandom::Engines {
    std::optional<std::uint64_t> seed;  // fixed seed, or the system's entropy
    std::optional<std::mt19937_64> mt;
    bool gmp_ready = false;
    gmp_randstate_t gmp;
    Whole span;  // scratch of the large draws

    Engines(const Engines&) = delete;
    Engines& operator=(const Engines&) = delete;
    explicit Engines(std::optional<std::uint64_t> s) : seed(s) {}
    ~Engines() {
        if (gmp_ready) gmp_randclear(gmp);
    }

    std::mt19937_64& small() {
        if (!mt) {
            if (seed) {
                mt.emplace(*seed);
            } else {
                std::random_device rd;
                std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
                mt.emplace(seq);
            }
        }
        return *mt;
    }

    gmp_randstate_t& large() {
        if (!gmp_ready) {
            gmp_randinit_mt(gmp);
            gmp_ready = true;
            Whole value = 0;
            if (seed) {
                value = static_cast<unsigned long>(*seed);
            } else {
                std::random_device rd;
                for (int i = 0; i < 8; ++i) {
                    value <<= 32;
                    value += static_cast<unsigned long>(rd());
                }
            }
            gmp_randseed(gmp, value.get_mpz_t());
        }
        return gmp;
    }
};

SystemRandom::SystemRandom() : engines_(std::make_unique<Engines>(std::nullopt)) {}
SystemRandom::SystemRandom(std::uint64_t seed) : engines_(std::make_unique<Engines>(seed)) {}
SystemRandom::~SystemRandom() = default;

Whole SystemRandom::between(const Whole& lo, const Whole& hi) {
    Whole w;
    between_into(w, lo, hi);
    return w;
}

void SystemRandom::between_into(Whole& out, const Whole& lo, const Whole& hi) {
    if (long l = 0, h = 0; fits_long(lo, l) && fits_long(hi, h)) {
        // hi - lo and lo + offset in unsigned arithmetic: exact modulo 2^64, and the
        // result lies in [lo, hi].
        const auto base = static_cast<unsigned long>(l);
        const unsigned long span = static_cast<unsigned long>(h) - base;
        const unsigned long offset =
            std::uniform_int_distribution<unsigned long>(0, span)(engines_->small());
        mpz_set_si(out.get_mpz_t(), static_cast<long>(base + offset));
        return;
    }
    Whole& span = engines_->span;
    mpz_sub(span.get_mpz_t(), hi.get_mpz_t(), lo.get_mpz_t());
    mpz_add_ui(span.get_mpz_t(), span.get_mpz_t(), 1);
    mpz_urandomm(out.get_mpz_t(), engines_->large(), span.get_mpz_t());
    mpz_add(out.get_mpz_t(), out.get_mpz_t(), lo.get_mpz_t());
}

std::size_t SystemRandom::index(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(engines_->small());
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

}  // namespace numbrook

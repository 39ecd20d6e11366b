#include "numbrook/platform/system_random.hpp"

#include <bit>
#include <initializer_list>
#include <optional>
#include <random>

namespace numbrook {

// xoshiro256** (Blackman and Vigna): 64 random bits in a few instructions, where the
// Mersenne Twister's refills cost more than the rest of a large draw.
class Xoshiro256 {
  public:
    using result_type = std::uint64_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return ~result_type{0}; }

    // The state from splitmix64 over the seed words, so no seed gives the all-zero state.
    explicit Xoshiro256(std::initializer_list<std::uint64_t> seeds) {
        std::uint64_t x = 0;
        for (std::uint64_t w : seeds) x = splitmix(x ^ w);
        for (std::uint64_t& w : s_) w = x = splitmix(x);
    }

    result_type operator()() {
        const std::uint64_t result = std::rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = std::rotl(s_[3], 45);
        return result;
    }

  private:
    static std::uint64_t splitmix(std::uint64_t x) {
        std::uint64_t z = x + 0x9e3779b97f4a7c15ull;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    std::uint64_t s_[4];
};

// The engine, seeded at the first draw: reading the system's entropy costs more than a
// whole start-up.
struct SystemRandom::Engines {
    std::optional<std::uint64_t> seed;  // fixed seed, or the system's entropy
    std::optional<Xoshiro256> mt;
    Whole span;   // scratch of between's large draws: hi - lo
    Whole drawn;  // the offset, when the output is also an input

    explicit Engines(std::optional<std::uint64_t> s) : seed(s) {}

    Xoshiro256& engine() {
        if (!mt) [[unlikely]]
            start();
        return *mt;
    }

    [[gnu::noinline]] void start() {
        if (seed) {
            mt.emplace(std::initializer_list<std::uint64_t>{*seed});
        } else {
            std::random_device rd;
            auto word = [&rd] { return std::uint64_t{rd()} << 32 | rd(); };
            mt.emplace(std::initializer_list<std::uint64_t>{word(), word(), word(), word()});
        }
    }
};

SystemRandom::SystemRandom() : engines_(std::make_unique<Engines>(std::nullopt)) {}
SystemRandom::SystemRandom(std::uint64_t seed) : engines_(std::make_unique<Engines>(seed)) {}
SystemRandom::~SystemRandom() = default;

Whole SystemRandom::between(const Whole& lo, const Whole& hi) {
    Whole w;
    if (draw_small(w, lo, hi)) return w;
    Whole& span = engines_->span;
    mpz_sub(span.get_mpz_t(), hi.get_mpz_t(), lo.get_mpz_t());
    draw_large(w, lo, span.get_mpz_t());
    return w;
}

void SystemRandom::between_into(Whole& out, const Whole& lo, const Whole& hi, const Whole& span) {
    if (draw_small(out, lo, hi)) return;
    draw_large(out, lo, span.get_mpz_t());
}

bool SystemRandom::draw_small(Whole& out, const Whole& lo, const Whole& hi) {
    long l = 0, h = 0;
    if (!fits_long(lo, l) || !fits_long(hi, h)) return false;
    // hi - lo and lo + offset in unsigned arithmetic: exact modulo 2^64, and the result lies
    // in [lo, hi].
    const auto base = static_cast<unsigned long>(l);
    const unsigned long span = static_cast<unsigned long>(h) - base;
    const unsigned long offset =
        std::uniform_int_distribution<unsigned long>(0, span)(engines_->engine());
    mpz_set_si(out.get_mpz_t(), static_cast<long>(base + offset));
    return true;
}

void SystemRandom::draw_large(Whole& out, const Whole& lo, mpz_srcptr span_z) {
    // An offset 0 .. span, limb by limb: the top limb uniform up to the span's top limb, the
    // others uniform over all values; an offset past the span (possible only when the top
    // limbs are equal) is drawn again. Every offset has the same chance.
    static_assert(GMP_NUMB_BITS == 64 && sizeof(mp_limb_t) == sizeof(std::uint64_t));
    Xoshiro256& mt = engines_->engine();
    const std::size_t n = mpz_size(span_z);
    if (n == 0) {
        out = lo;
        return;
    }
    // The limbs are drawn straight into the output, unless it is also an input.
    const bool aliased = out.get_mpz_t() == span_z || out.get_mpz_t() == lo.get_mpz_t();
    mpz_ptr target = aliased ? engines_->drawn.get_mpz_t() : out.get_mpz_t();
    mp_limb_t* d = mpz_limbs_write(target, static_cast<mp_size_t>(n));
    const mp_limb_t* top = mpz_limbs_read(span_z);
    for (;;) {
        d[n - 1] = std::uniform_int_distribution<mp_limb_t>(0, top[n - 1])(mt);
        for (std::size_t i = 0; i + 1 < n; ++i) d[i] = static_cast<mp_limb_t>(mt());
        if (d[n - 1] < top[n - 1] || mpn_cmp(d, top, static_cast<mp_size_t>(n)) <= 0) break;
    }
    auto size = static_cast<mp_size_t>(n);
    while (size > 0 && d[size - 1] == 0) --size;
    mpz_limbs_finish(target, size);
    // lo + offset; a one-limb lo (a range from 1, say) by the cheaper single-limb calls.
    mpz_srcptr lo_z = lo.get_mpz_t();
    if (mpz_sgn(lo_z) == 0) {
        if (aliased) mpz_set(out.get_mpz_t(), target);
    } else if (mpz_size(lo_z) == 1) {
        const mp_limb_t limb = mpz_getlimbn(lo_z, 0);
        if (!long_is_64)
            mpz_add(out.get_mpz_t(), target, lo_z);
        else if (mpz_sgn(lo_z) > 0)
            mpz_add_ui(out.get_mpz_t(), target, static_cast<unsigned long>(limb));
        else
            mpz_sub_ui(out.get_mpz_t(), target, static_cast<unsigned long>(limb));
    } else {
        mpz_add(out.get_mpz_t(), target, lo_z);
    }
}

namespace {

__extension__ typedef unsigned __int128 uint128;

// Uniform in [0, n) for n >= 1: the top word of x * n for 128 random bits x (Lemire's
// method), drawn again in the rare case (below n / 2^128) that x falls in the excess that
// would favour some values.
std::uint64_t below(Xoshiro256& mt, std::uint64_t n) {
    for (;;) {
        const std::uint64_t x0 = mt(), x1 = mt();
        const uint128 low = static_cast<uint128>(x0) * n;
        const uint128 high = static_cast<uint128>(x1) * n + (low >> 64);
        // x * n is high * 2^64 + the low word of low; its low 128 bits can lie below the
        // excess 2^128 mod n < 2^64 only when high's low word is 0.
        if (static_cast<std::uint64_t>(high) != 0) [[likely]]
            return static_cast<std::uint64_t>(high >> 64);
        const uint128 excess = (~static_cast<uint128>(0) % n + 1) % n;
        if (static_cast<std::uint64_t>(low) >= excess)
            return static_cast<std::uint64_t>(high >> 64);
    }
}

}  // namespace

void SystemRandom::between_groups(DecimalGroups& out, std::span<const std::uint64_t> span_groups) {
    Xoshiro256& mt = engines_->engine();
    const std::size_t n = span_groups.size();
    // As for the limbs of between_into: the top group uniform up to the span's top group,
    // the others over all values, and an offset past the span drawn again.
    for (;;) {
        out.group[n - 1] = below(mt, span_groups[n - 1] + 1);
        for (std::size_t i = 0; i + 1 < n; ++i) out.group[i] = below(mt, DecimalGroups::base);
        if (out.group[n - 1] < span_groups[n - 1] ||
            compare_groups({out.group.data(), n}, span_groups) <= 0)
            break;
    }
    std::size_t count = n;
    while (count > 1 && out.group[count - 1] == 0) --count;
    out.count = count;
}

std::size_t SystemRandom::index(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(engines_->engine());
}

}  // namespace numbrook

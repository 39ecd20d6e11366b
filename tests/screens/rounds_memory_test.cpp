// A game of small numbers takes no new memory from round to round: a game of 400 rounds
// makes as many allocations as one of 200 (the lists for the rounds are made once, up front).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "numbrook/platform/system_random.hpp"
#include "numbrook/screens/rounds.hpp"
#include "support/doubles.hpp"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* (*gmp_alloc)(std::size_t) = nullptr;
void* (*gmp_realloc)(void*, std::size_t, std::size_t) = nullptr;
void (*gmp_free)(void*, std::size_t) = nullptr;

void* counted_gmp_alloc(std::size_t n) {
    if (counting) ++allocations;
    return gmp_alloc(n);
}
void* counted_gmp_realloc(void* p, std::size_t old, std::size_t n) {
    if (counting) ++allocations;
    return gmp_realloc(p, old, n);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
#define NUMBROOK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NUMBROOK_UNDER_ASAN 1
#endif
#endif

#ifdef NUMBROOK_UNDER_ASAN
// The sanitizer owns operator new and malloc; its hooks see every allocation.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
namespace {
void count_allocation(const volatile void*, std::size_t) {
    if (counting) ++allocations;
}
void ignore_free(const volatile void*) {}
const int hooks_installed =
    __sanitizer_install_malloc_and_free_hooks(&count_allocation, &ignore_free);
}  // namespace
#else
// Every operator new of the test program, counted while a game is measured.
void* operator new(std::size_t n) {
    if (counting) ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace numbrook::testing {
namespace {

// Answers every prompt with "8" (right for 4 + 4) and keeps nothing of the output.
class AnsweringConsole : public Console {
  public:
    void write(std::string_view) override {}
    std::optional<std::string> read_line() override { return std::string("8"); }
};

long allocations_of_a_game(long rounds, bool colour) {
    AnsweringConsole console;
    FakeClock clock;
    FixedCalendar calendar;
    SystemRandom random(5);
    MemoryFiles files;
    FakeHttps https;
    App app(Seams{console, clock, calendar, random, files, https});
    app.setting = default_settings("/game");
    app.setting.set(SettingKey::NoColor, !colour);
    app.pal = change_col(app.setting);
    app.config.ran_num1 = Whole(4);
    app.config.ran_num2 = Whole(4);
    app.config.noround = Whole(rounds);
    allocations = 0;
    counting = true;
    play_rounds(app);
    counting = false;
    return allocations;
}

TEST(RoundsMemory, NoAllocationPerRoundInAGameOfSmallNumbers) {
#ifdef NUMBROOK_UNDER_ASAN
    ASSERT_NE(hooks_installed, 0);
#endif
    // GMP's own allocations (under the sanitizer its hooks count them once more, alike in
    // both games).
    mp_get_memory_functions(&gmp_alloc, &gmp_realloc, &gmp_free);
    mp_set_memory_functions(&counted_gmp_alloc, &counted_gmp_realloc, gmp_free);
    for (bool colour : {false, true}) {
        const long short_game = allocations_of_a_game(200, colour);
        const long long_game = allocations_of_a_game(400, colour);
        EXPECT_GT(short_game, 0);  // the counting works
        EXPECT_EQ(long_game, short_game) << (colour ? "in colour" : "without colour");
    }
    mp_set_memory_functions(gmp_alloc, gmp_realloc, gmp_free);
}

}  // namespace
}  // namespace numbrook::testing

// The compact counts of answer times kept in the history: any bytes either fail or give counts
// in ascending order of time, with no more right answers than questions, whose own form reads
// back to the same counts; merged with themselves they count twice as many.
#include "fuzz/fuzz_check.hpp"
#include "numbrook/records/time_histogram.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace numbrook;
    using namespace numbrook::fuzz;
    const Result<TimeHistogram> h = TimeHistogram::decode(as_text(data, size));
    if (!h) return 0;
    std::int64_t questions = 0, right = 0, last = -1;
    for (const TimeCount& c : h->counts()) {
        FUZZ_CHECK(c.centis > last);
        FUZZ_CHECK(c.questions > 0 && c.right >= 0 && c.right <= c.questions);
        last = c.centis;
        questions += c.questions;
        right += c.right;
    }
    FUZZ_CHECK(questions == h->questions() && right == h->right());
    const Result<TimeHistogram> again = TimeHistogram::decode(h->encode());
    FUZZ_CHECK(again.ok() && *again == *h);
    if (h->questions() < (std::int64_t{1} << 61)) {
        TimeHistogram twice = *h;
        twice.merge(*h);
        FUZZ_CHECK(twice.questions() == 2 * h->questions() &&
                   twice.counts().size() == h->counts().size());
        FUZZ_CHECK(twice.median() == h->median());
    }
    return 0;
}

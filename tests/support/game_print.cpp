#include "support/game_print.hpp"

#include <iomanip>
#include <limits>

namespace numbrook {

namespace {

// Every digit of a double, so that values one unit apart read apart.
struct Exact {
    double x;
};
std::ostream& operator<<(std::ostream& os, Exact e) {
    return os << std::setprecision(std::numeric_limits<double>::max_digits10) << e.x;
}

std::ostream& operator<<(std::ostream& os, const ConfigNumber& n) {
    if (const auto* s = std::get_if<std::string>(&n)) return os << '"' << *s << '"';
    return os << whole_text(std::get<Whole>(n));
}

template <class T>
void print_list(const std::vector<T>& xs, std::ostream* os) {
    *os << "{";
    for (std::size_t i = 0; i < xs.size(); ++i) {
        *os << (i ? ",\n  " : "\n  ");
        PrintTo(xs[i], os);
    }
    *os << "}";
}

}  // namespace

void PrintTo(const Round& r, std::ostream* os) {
    *os << "{\"" << r.question << "\", \"" << r.typed << "\", \"" << r.expected << "\", "
        << (r.right ? "right" : "wrong") << ", " << Exact{r.start} << ", " << Exact{r.end} << "}";
}

void PrintTo(const GameRecord& r, std::ostream* os) {
    const GameConfig& c = r.setup;
    *os << "setup {" << c.noround << ", " << c.ran_num1 << ", " << c.ran_num2 << ", \"" << c.add_key
        << c.minus_key << c.muti_key << c.div_key << "\", mode \"" << c.mode << "\"}, right "
        << whole_text(r.right) << ", wrong " << whole_text(r.wrong) << ", combo "
        << whole_text(r.combo) << ", highest " << whole_text(r.highest_combo) << ", score "
        << whole_text(r.score) << ", accuracy " << Exact{r.accuracy} << ", start " << Exact{r.start}
        << ", end " << Exact{r.end} << ", rounds ";
    print_list(r.rounds, os);
}

void PrintTo(const RoundTime& t, std::ostream* os) {
    *os << "{" << Exact{t.seconds} << " s, " << Exact{t.share} << " %}";
}

void PrintTo(const MarkedRound& m, std::ostream* os) {
    *os << "{round " << m.round << ", " << Exact{m.seconds} << " s, " << Exact{m.share} << " %}";
}

void PrintTo(const GameResults& r, std::ostream* os) {
    *os << whole_text(r.minutes) << " m " << Exact{r.seconds} << " s, average " << Exact{r.average}
        << ", right " << Exact{r.right_share} << " %, wrong " << Exact{r.wrong_share}
        << " %, highest score " << whole_text(r.highest_score) << ", rank " << rank_name(r.rank)
        << (r.perfect ? ", perfect" : "") << ", marks ";
    if (r.marks) {
        *os << "fastest ";
        PrintTo(r.marks->fastest, os);
        *os << ", slowest ";
        PrintTo(r.marks->slowest, os);
        *os << ", median ";
        PrintTo(r.marks->median, os);
    } else {
        *os << "none";
    }
    *os << ", times ";
    print_list(r.round_times, os);
}

void PrintTo(const FactMemory& f, std::ostream* os) {
    *os << fact_text(f.fact) << ": stability " << Exact{f.memory.stability} << ", difficulty "
        << Exact{f.memory.difficulty} << ", last at " << Exact{f.memory.last_at} << " (day "
        << f.memory.last_day << "), misses today " << f.misses_today << ", asks";
    for (std::size_t i = 0; i < f.recent.count; ++i)
        *os << " " << (f.recent.asks[i].right ? "right " : "wrong ")
            << Exact{f.recent.asks[i].seconds};
}

}  // namespace numbrook

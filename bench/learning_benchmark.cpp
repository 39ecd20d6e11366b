// The learning benchmark: the coach's real session (screens/coach_session's play_coach) and
// scheduler, on a fake clock, against simulated learners of two published models of memory
// (bench/simulated_learners.hpp), compared per minute of practice with three other ways of
// choosing the questions through the same session:
//   random drill  uniform draws over the same facts, as the classic game draws its questions;
//   five boxes    the coach's scheduler before its memory model (bench/five_box_scheduler);
//   oracle        sees the simulated memory and always asks the fact least likely to be fluent
//                 among those asked the fewest times in the session (without that, it masses
//                 its asks on a fact that no ask within the day helps).
// 16 learners of each model (their knowledge, speeds and typing drawn from fixed seeds, the
// same learner for every arm); the fact sets x on 2..12 (121 facts) and + - x ÷ on 2..12 (484).
// Every learner practises ten minutes a day for 30 days (--days, --minutes); its fluency (the
// mean over the facts of the chance that the next answer is right within 3 s) is measured on
// the simulated memory at the start of every day, the same moments for every arm. The learner's
// answer times pass through the session's own timing: the console double's reads move the fake
// clock on by them, and the benchmark checks that the times the session recorded match.
//
// Prints, per model and fact set and for each arm: the practice minutes needed to reach the
// fluency that random drill reaches in 100 minutes, and the share of facts fluent after 100 and
// 300 minutes, as the mean and the standard deviation over the learners; then the share of the
// oracle's saving over random drill that the coach reaches (the goal: two thirds).
//
// Usage: learning_benchmark [--learners N] [--days D] [--minutes M] [--hi H] [--threads T]
//                           [--models actr,power] [--sets x,all]
// It runs in about a second on 8 threads (the default).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "five_box_scheduler.hpp"
#include "numbrook/game/coach_scheduler.hpp"
#include "numbrook/platform/system_random.hpp"
#include "numbrook/records/settings.hpp"
#include "numbrook/screens/coach_session.hpp"
#include "simulated_learners.hpp"

namespace numbrook::sim {
namespace {

constexpr double seconds_per_day = 86400;
constexpr double bar = default_bar;
// The first day: 1 Jan 2025, 18:00 UTC.
constexpr double first_session = 20089 * seconds_per_day + 18 * 3600;

// The outside world of a session that only reads and writes lines on a clock.
class BenchClock : public Clock {
  public:
    double now() override { return t; }
    void sleep(double seconds) override { t += seconds; }
    double t = 0;
};

class NoCalendar : public Calendar {
  public:
    LocalTime now() override { return {}; }
};

class NoFiles : public Files {
  public:
    std::string root() const override { return "/nowhere"; }
    Result<std::string> read(const std::string&, std::size_t) override { return fail("none"); }
    Result<std::unique_ptr<InputStream>> open_read(const std::string&) override {
        return fail("none");
    }
    bool is_file(const std::string&) override { return false; }
    bool is_dir(const std::string&) override { return false; }
    Status make_dir(const std::string&) override { return fail("none"); }
    Status write_atomic(const std::string&, std::string_view) override { return fail("none"); }
    Status create_new(const std::string&, std::string_view) override { return fail("none"); }
    Result<std::vector<DirEntry>> list_dir(const std::string&) override { return fail("none"); }
    std::vector<std::string> drives() override { return {}; }
};

class NoHttps : public Https {
  public:
    Result<std::string> get(const std::string&) override { return fail("none"); }
};

// The learner at the console: answers each question shown, and types the right answer when
// asked to after a miss, moving the clock on by the time each takes.
class LearnerConsole : public Console {
  public:
    LearnerConsole(Learner& learner, BenchClock& clock) : learner_(learner), clock_(clock) {
        const std::vector<SimFact>& facts = learner.facts();
        for (std::size_t i = 0; i < facts.size(); ++i) {
            questions_.emplace(fact_question(facts[i].fact), i);
            retypes_.emplace("  Type it: " + fact_text(facts[i].fact) + " = ", i);
        }
    }
    void write(std::string_view text) override {
        const std::size_t end = text.rfind('\n');
        if (end == std::string_view::npos) {
            line_.append(text);
        } else {
            line_.assign(text.substr(end + 1));
        }
    }
    std::optional<std::string> read_line() override {
        const auto it = retypes_.find(line_);
        if (it == retypes_.end()) return std::nullopt;
        line_.clear();
        clock_.t += learner_.study(it->second, clock_.t);
        return learner_.facts()[it->second].answer;
    }
    std::optional<std::string> read_answer(const std::function<void()>& on_first_key) override {
        const auto it = questions_.find(line_);
        if (it == questions_.end()) return read_line();
        line_.clear();
        const Reply r = learner_.answer(it->second, clock_.t);
        clock_.t += r.thinking;
        on_first_key();
        clock_.t += r.seconds - r.thinking;
        given.push_back(r.seconds);
        return r.typed;
    }

    std::vector<double> given;  // every answer's seconds, as the learner took them

  private:
    Learner& learner_;
    BenchClock& clock_;
    std::string line_;
    std::unordered_map<std::string, std::size_t> questions_, retypes_;
};

enum class Arm { Random, Coach, FiveBoxes, Oracle };
constexpr Arm arms[] = {Arm::Random, Arm::Coach, Arm::FiveBoxes, Arm::Oracle};

const char* arm_name(Arm a) {
    switch (a) {
        case Arm::Random:
            return "random drill";
        case Arm::Coach:
            return "coach";
        case Arm::FiveBoxes:
            return "five boxes";
        case Arm::Oracle:
            return "oracle";
    }
    return "";
}

// A chooser over the whole set, kept across days: each fact's state in the set's order.
class SetChooser : public FactChooser {
  public:
    explicit SetChooser(const std::vector<SimFact>& facts) {
        for (const SimFact& f : facts) table_.push_back({f.fact, {}, {}, 0});
    }
    bool answered(const FactAnswer& a) override {
        record_answer(table_[last_], a);
        return false;
    }
    const FactMemory& fact(std::size_t i) const override { return table_[i]; }

  protected:
    std::vector<FactMemory> table_;
    std::size_t last_ = 0;
};

// Uniform draws over the set.
class RandomDrill : public SetChooser {
  public:
    using SetChooser::SetChooser;
    Next next(double, Random& random) override {
        last_ = random.index(table_.size());
        return {Pick{last_, PickKind::New}};
    }
};

// The fact least likely to be fluent, seen on the simulated memory, among those asked the fewest
// times in the session (so that it never masses asks of one fact while others wait).
class Oracle : public SetChooser {
  public:
    Oracle(const std::vector<SimFact>& facts, const Learner& learner)
        : SetChooser(facts), learner_(learner), asked_(facts.size(), 0) {}
    Next next(double at, Random&) override {
        if (at > session_at_ + 3600) std::fill(asked_.begin(), asked_.end(), 0);
        session_at_ = at;
        double least = 2;
        std::size_t fewest = *std::min_element(asked_.begin(), asked_.end());
        for (std::size_t i = 0; i < table_.size(); ++i)
            if (asked_[i] == fewest)
                if (const double p = learner_.fluent_chance(i, at, bar); p < least) {
                    least = p;
                    last_ = i;
                }
        ++asked_[last_];
        return {Pick{last_, PickKind::Due}};
    }

  private:
    const Learner& learner_;
    std::vector<std::size_t> asked_;  // by fact: asks in this session
    double session_at_ = 0;
};

// The five boxes: the old scheduler of one session over the box table kept across days.
class FiveBoxes : public FactChooser {
  public:
    FiveBoxes(std::vector<five_box::BoxFact>& boxes, std::int64_t day, const FactRange& range)
        : boxes_(boxes), s_(boxes, day, range) {}
    Next next(double, Random& random) override {
        const std::optional<five_box::Pick> p = s_.next(random);
        if (!p) return {std::nullopt, SessionEnd::NothingLeft};
        last_ = p->fact;
        while (shown_.size() < s_.size())
            shown_.push_back({s_.fact(shown_.size()).fact, {}, {}, 0});
        return {
            Pick{p->fact, p->kind == five_box::PickKind::Repeat ? PickKind::Again : PickKind::Due}};
    }
    bool answered(const FactAnswer& a) override {
        s_.answered(!a.right           ? five_box::Outcome::Wrong
                    : a.seconds <= bar ? five_box::Outcome::InTarget
                                       : five_box::Outcome::Slow);
        return false;
    }
    const FactMemory& fact(std::size_t i) const override { return shown_[i]; }
    // The table after the session, for the next day.
    void keep() {
        boxes_.clear();
        for (std::size_t i = 0; i < s_.size(); ++i) boxes_.push_back(s_.fact(i));
    }

  private:
    std::vector<five_box::BoxFact>& boxes_;
    five_box::CoachScheduler s_;
    std::vector<FactMemory> shown_;
    std::size_t last_ = 0;
};

struct Options {
    std::size_t learners = 16, threads = 8;
    int days = 30;
    double minutes = 10;
    long hi = 12;
    std::vector<std::string> models{"actr", "power"};
    std::vector<std::string> sets{"x", "all"};
};

// One learner's course under one arm: the practice minutes and the fluency at the start of
// each day and after the last.
struct Course {
    std::vector<double> minutes, fluency;
    double worst_timing = 0;  // the largest gap between a time given and the time recorded
    std::size_t questions = 0;
};

double mean_fluency(const Learner& l, double at) {
    double sum = 0;
    for (std::size_t i = 0; i < l.facts().size(); ++i) sum += l.fluent_chance(i, at, bar);
    return sum / static_cast<double>(l.facts().size());
}

Course run_course(const std::string& model, const std::vector<SimFact>& facts,
                  const FactRange& range, Arm arm, std::uint64_t seed, const Options& o) {
    const std::unique_ptr<Learner> learner = make_learner(model, facts, seed, first_session);
    BenchClock clock;
    LearnerConsole console(*learner, clock);
    NoCalendar calendar;
    SystemRandom random(seed * 7919 + static_cast<std::uint64_t>(arm));
    NoFiles files;
    NoHttps https;
    App app(Seams{console, clock, calendar, random, files, https});
    app.setting = default_settings("/nowhere");
    app.setting.no_color_env = true;

    Course c;
    std::vector<FactMemory> table;         // the coach's facts, as its history keeps them
    std::vector<five_box::BoxFact> boxes;  // the five boxes' table
    RandomDrill drill(facts);
    Oracle oracle(facts, *learner);
    double practised = 0;
    for (int day = 0;; ++day) {
        const double at = first_session + day * seconds_per_day;
        c.minutes.push_back(practised);
        c.fluency.push_back(mean_fluency(*learner, at));
        if (day == o.days) break;
        clock.t = at;
        CoachSetup setup;
        setup.minutes = o.minutes;
        setup.bar = bar;
        setup.range = range;
        setup.started_at = at;
        setup.day = 20089 + day;
        const std::size_t given_before = console.given.size();
        CoachPlay play;
        switch (arm) {
            case Arm::Random:
                play = play_coach(app, drill, setup);
                break;
            case Arm::Oracle:
                play = play_coach(app, oracle, setup);
                break;
            case Arm::Coach: {
                CoachPlan plan;
                plan.bar = bar;
                CoachScheduler s(std::move(table), at, setup.day, range, plan);
                setup.due = s.due_at_start();
                play = play_coach(app, s, setup);
                table = s.facts();
                break;
            }
            case Arm::FiveBoxes: {
                FiveBoxes s(boxes, setup.day, range);
                play = play_coach(app, s, setup);
                s.keep();
                break;
            }
        }
        for (std::size_t i = 0; i < play.answers.size(); ++i)
            c.worst_timing = std::max(c.worst_timing, std::abs(play.answers[i].seconds -
                                                               console.given[given_before + i]));
        c.questions += play.answers.size();
        practised += (clock.t - at) / 60;
    }
    return c;
}

// The value of the curve at `minutes`, linear between its points; the last beyond them.
double at_minutes(const Course& c, double minutes) {
    for (std::size_t i = 1; i < c.minutes.size(); ++i)
        if (c.minutes[i] >= minutes) {
            const double span = c.minutes[i] - c.minutes[i - 1];
            const double k = span > 0 ? (minutes - c.minutes[i - 1]) / span : 1;
            return c.fluency[i - 1] + k * (c.fluency[i] - c.fluency[i - 1]);
        }
    return c.fluency.back();
}

// The minutes at which the curve first reaches `level`, linear between its points; none when
// it never does.
std::optional<double> minutes_to(const Course& c, double level) {
    if (c.fluency[0] >= level) return 0.0;
    for (std::size_t i = 1; i < c.minutes.size(); ++i)
        if (c.fluency[i] >= level) {
            const double rise = c.fluency[i] - c.fluency[i - 1];
            return c.minutes[i - 1] +
                   (level - c.fluency[i - 1]) / rise * (c.minutes[i] - c.minutes[i - 1]);
        }
    return std::nullopt;
}

struct Spread {
    double mean = 0, sd = 0;
};

Spread spread(const std::vector<double>& v) {
    Spread s;
    if (v.empty()) return s;
    for (double x : v) s.mean += x;
    s.mean /= static_cast<double>(v.size());
    for (double x : v) s.sd += (x - s.mean) * (x - s.mean);
    s.sd = v.size() > 1 ? std::sqrt(s.sd / static_cast<double>(v.size() - 1)) : 0;
    return s;
}

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= s.size()) {
        const std::size_t end = std::min(s.find(',', at), s.size());
        out.push_back(s.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

bool read_options(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], v = argv[i + 1];
        if (flag == "--learners")
            o.learners = std::stoul(v);
        else if (flag == "--threads")
            o.threads = std::max(1UL, std::stoul(v));
        else if (flag == "--days")
            o.days = std::stoi(v);
        else if (flag == "--minutes")
            o.minutes = std::stod(v);
        else if (flag == "--hi")
            o.hi = std::stol(v);
        else if (flag == "--models")
            o.models = split(v);
        else if (flag == "--sets")
            o.sets = split(v);
        else
            return false;
    }
    return argc % 2 == 1;
}

int run(int argc, char** argv) {
    Options o;
    if (!read_options(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: learning_benchmark [--learners N] [--days D] [--minutes M] [--hi H] "
                     "[--threads T] [--models actr,power] [--sets x,all]\n");
        return 2;
    }
    const long lo = 2;
    struct Job {
        std::string model;
        std::string set;
        Arm arm;
        std::size_t learner;
        Course course;
    };
    std::map<std::string, std::vector<SimFact>> sets;
    std::map<std::string, FactRange> ranges;
    for (const std::string& set : o.sets) {
        const std::vector<Operation> ops =
            set == "x" ? std::vector<Operation>{Operation::Mul}
                       : std::vector<Operation>{Operation::Add, Operation::Sub, Operation::Mul,
                                                Operation::Div};
        sets[set] = fact_set(ops, lo, o.hi);
        ranges[set] = FactRange{ops, lo, o.hi};
    }
    std::vector<Job> jobs;
    for (const std::string& model : o.models)
        for (const std::string& set : o.sets)
            for (Arm arm : arms)
                for (std::size_t l = 0; l < o.learners; ++l)
                    jobs.push_back({model, set, arm, l, {}});
    std::mutex m;
    std::size_t next_job = 0;
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < std::min(o.threads, jobs.size()); ++t)
        workers.emplace_back([&] {
            for (;;) {
                std::size_t j = 0;
                {
                    std::lock_guard<std::mutex> lock(m);
                    if (next_job == jobs.size()) return;
                    j = next_job++;
                }
                Job& job = jobs[j];
                const std::uint64_t seed = 1000003 * (job.learner + 1) +
                                           (job.model == "actr" ? 17 : 29) +
                                           (job.set == "x" ? 0 : 101);
                job.course =
                    run_course(job.model, sets[job.set], ranges[job.set], job.arm, seed, o);
            }
        });
    for (std::thread& w : workers) w.join();

    std::printf(
        "Minutes to random's 100: the practice minutes an arm needs to reach the fluency\n"
        "that random drill reaches in 100 minutes, on the learners' mean curve (in\n"
        "brackets: each learner against their own random drill, mean +- sd). Fluent at\n"
        "N min: the mean chance over the facts that the next answer is right within\n"
        "3 s, measured on the simulated memory at the start of each day (+- sd over\n"
        "the learners).\n");
    double worst_timing = 0;
    std::size_t questions = 0;
    bool goal = true;
    for (const std::string& model : o.models)
        for (const std::string& set : o.sets) {
            const auto course = [&](Arm arm, std::size_t l) -> const Course& {
                for (const Job& j : jobs)
                    if (j.model == model && j.set == set && j.arm == arm && j.learner == l)
                        return j.course;
                std::abort();
            };
            const std::unique_ptr<Learner> named = make_learner(model, sets[set], 1, first_session);
            std::printf("\n%s; %s on %ld..%ld (%zu facts); %zu learners, %d days of %g minutes\n",
                        named->name().c_str(), set == "x" ? "x" : "+ - x \u00f7", lo, o.hi,
                        sets[set].size(), o.learners, o.days, o.minutes);
            {
                std::vector<double> start;
                for (std::size_t l = 0; l < o.learners; ++l)
                    start.push_back(100 * course(Arm::Random, l).fluency[0]);
                const Spread s0 = spread(start);
                std::printf("  fluent at the start: %.1f %% +- %.1f\n", s0.mean, s0.sd);
            }
            std::printf("  %-13s %-30s %-18s %-18s %s\n", "arm", "minutes to random's 100",
                        "fluent at 100 min", "fluent at 300 min", "questions, minutes a day");
            std::map<Arm, double> minutes_mean;
            // The curve of the mean over the learners, day by day.
            const auto mean_course = [&](Arm arm) {
                Course mean = course(arm, 0);
                for (std::size_t d = 0; d < mean.minutes.size(); ++d) {
                    mean.minutes[d] = mean.fluency[d] = 0;
                    for (std::size_t l = 0; l < o.learners; ++l) {
                        mean.minutes[d] +=
                            course(arm, l).minutes[d] / static_cast<double>(o.learners);
                        mean.fluency[d] +=
                            course(arm, l).fluency[d] / static_cast<double>(o.learners);
                    }
                }
                return mean;
            };
            const double level = at_minutes(mean_course(Arm::Random), 100);
            for (Arm arm : arms) {
                std::vector<double> need, at100, at300;
                std::size_t never = 0, asked = 0;
                for (std::size_t l = 0; l < o.learners; ++l) {
                    const Course& c = course(arm, l);
                    const double own = at_minutes(course(Arm::Random, l), 100);
                    if (const std::optional<double> n = minutes_to(c, own))
                        need.push_back(*n);
                    else
                        ++never;
                    at100.push_back(100 * at_minutes(c, 100));
                    at300.push_back(100 * at_minutes(c, 300));
                    worst_timing = std::max(worst_timing, c.worst_timing);
                    questions += c.questions;
                    asked += c.questions;
                }
                const std::optional<double> mean_need = minutes_to(mean_course(arm), level);
                const Spread n = spread(need), a = spread(at100), b = spread(at300);
                minutes_mean[arm] = mean_need.value_or(1e9);
                char need_text[80];
                if (!mean_need)
                    std::snprintf(need_text, sizeof need_text, "never");
                else if (never == o.learners)
                    std::snprintf(need_text, sizeof need_text, "%5.1f", *mean_need);
                else
                    std::snprintf(need_text, sizeof need_text, "%5.1f (%.0f +- %.0f%s)", *mean_need,
                                  n.mean, n.sd, never > 0 ? ", some never" : "");
                std::printf("  %-13s %-30s %5.1f %% +- %-6.1f %5.1f %% +- %-6.1f %.0f, %.2f\n",
                            arm_name(arm), need_text, a.mean, a.sd, b.mean, b.sd,
                            static_cast<double>(asked) / static_cast<double>(o.learners) / o.days,
                            mean_course(arm).minutes.back() / o.days);
            }
            // Minutes saved over random drill's 100; an arm that never gets there saves none.
            const auto saved = [&](Arm arm) { return std::max(-999.9, 100 - minutes_mean[arm]); };
            const double coach = saved(Arm::Coach), oracle = saved(Arm::Oracle);
            const bool met = coach >= std::max(0.0, 2.0 / 3.0 * oracle);
            if (oracle > 0)
                std::printf(
                    "  the coach saves %.1f minutes, the oracle %.1f: %.0f %% of the "
                    "oracle's saving (goal: two thirds) %s\n",
                    coach, oracle, 100 * coach / oracle, met ? "met" : "NOT met");
            else
                std::printf(
                    "  the coach saves %.1f minutes; the oracle none (goal: two thirds "
                    "of that, and no loss) %s\n",
                    coach, met ? "met" : "NOT met");
            if (!met) goal = false;
        }
    std::printf(
        "\n%zu answers; the largest gap between a learner's time and the time the "
        "session recorded: %.3g ms\n",
        questions, 1000 * worst_timing);
    std::printf("goal %s on every model and fact set\n", goal ? "reached" : "NOT reached");
    return 0;
}

}  // namespace
}  // namespace numbrook::sim

int main(int argc, char** argv) {
    return numbrook::sim::run(argc, argv);
}

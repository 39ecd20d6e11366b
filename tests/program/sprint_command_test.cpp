// `numbrook sprint` on real files: its options, races answered by a scripted player at a
// "terminal" (a key line on the fake clock) recorded in the history and read back as bests
// and by the report, a race ended early, and the day's questions alike in two folders.
#include "numbrook/program/sprint_command.hpp"

#include <gtest/gtest.h>

#include "numbrook/platform/disk_files.hpp"
#include "numbrook/records/history.hpp"
#include "support/program_folder.hpp"

namespace numbrook::testing {
namespace {

using Op = Operation;

TEST(SprintCommand, ItsOptions) {
    SprintOptions usual;
    SprintOptions set;
    set.setup = {{Op::Mul, Op::Div}, SprintRange{2, 20}, 60};
    set.daily = true;
    SprintOptions from_zero;
    from_zero.setup = {{Op::Add, Op::Div}, SprintRange{0, 1}, 3600};
    struct Case {
        std::vector<std::string> args;
        SprintOptions options;
    };
    const Case cases[] = {
        {{}, usual},
        {{"--seconds", "60", "--ops", "/x", "--range", "2", "20", "--daily"}, set},
        {{"--ops", "+\u00f7", "--range", "0", "1", "--seconds", "3600"}, from_zero},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"sprint"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandLine l = read_command_line(args);
        ASSERT_EQ(l.request, Request::Sprint) << l.text;
        EXPECT_EQ(l.sprint, c.options);
    }
}

TEST(SprintCommand, AFlagOutOfRangeOrUnknownIsOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::string what;
    };
    const std::string range_rule = "' (two whole numbers from 0 to 999999, the lower first)";
    const Case cases[] = {
        {{"--seconds", "9"}, "--seconds takes a whole number from 10 to 3600, not '9'"},
        {{"--seconds", "3601"}, "--seconds takes a whole number from 10 to 3600, not '3601'"},
        {{"--seconds", "1.5"}, "--seconds takes a whole number from 10 to 3600, not '1.5'"},
        {{"--seconds"}, "--seconds needs a value"},
        {{"--ops", "+y"}, "invalid operations '+y' (any of + - x /)"},
        {{"--ops", ""}, "invalid operations '' (any of + - x /)"},
        {{"--range", "5", "2"}, "invalid range '5 2" + range_rule},
        {{"--range", "0", "1000000"}, "invalid range '0 1000000" + range_rule},
        {{"--range", "-1", "5"}, "invalid range '-1 5" + range_rule},
        {{"--range", "1"}, "--range needs two numbers"},
        {{"--range", "0", "0", "--ops", "/"}, "a range of 0 alone has no divisor for \u00f7"},
        {{"--fast"}, "unexpected argument '--fast'"},
        {{"--daily", "x\x1b[2J"}, "unexpected argument 'x?[2J'"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"sprint"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandLine l = read_command_line(args);
        EXPECT_EQ(l.request, Request::Misuse);
        EXPECT_EQ(l.status, 2);
        EXPECT_EQ(l.text, "numbrook sprint: " + c.what + " (try 'numbrook --help')\n");
    }
    EXPECT_EQ(read_command_line({"sprint", "--daily"}).request, Request::Sprint);
}

// A player at a terminal: answers the question on the line right, a key every quarter second,
// `answers` times; then waits for the time to run out (or ends the input), and then chooses
// with `choices`, one key each end.
class Racer : public Console {
  public:
    explicit Racer(FakeClock& clock) : clock_(clock) {}
    void write(std::string_view text) override { output.append(text); }
    std::optional<std::string> read_line() override { return std::nullopt; }
    std::unique_ptr<KeyLine> key_line() override { return std::make_unique<Keys>(*this); }

    std::string output;
    int answers = 0;                 // right answers to give in each race
    bool end_early = false;          // then end the input instead of waiting
    std::string choices = "q";       // a key for each end, in order
    std::vector<std::string> asked;  // the questions met: "3 + 4"

  private:
    class Keys : public KeyLine {
      public:
        explicit Keys(Racer& r) : r_(r) {}
        KeyLineStep next(std::string& line, double seconds) override {
            if (r_.output.ends_with(">> ")) {
                if (r_.choices.empty()) return {KeyLineEvent::Ended};
                line = r_.choices.substr(0, 1);
                r_.choices.erase(0, 1);
                return {KeyLineEvent::Changed};
            }
            if (pending_.empty() && given_ < r_.answers) {
                // The question after the last "   " of the line drawn last, without the
                // blanks and backspaces that wipe the longer line before.
                std::string frame = r_.output.substr(r_.output.rfind('\r') + 1);
                frame = frame.substr(0, frame.find('\b'));
                while (frame.ends_with("  ")) frame.pop_back();
                const std::string q = frame.substr(frame.rfind("   ") + 3);
                const std::string text = q.substr(0, q.size() - 3);
                r_.asked.push_back(text);
                const std::size_t sign = text.find(' ');
                const Fact f{
                    *operation_of_sign(text.substr(sign + 1, text.find(' ', sign + 1) - sign - 1)),
                    text.substr(0, sign), text.substr(text.rfind(' ') + 1)};
                pending_ = fact_answer(f).value_or("?");
                ++given_;
            }
            if (!pending_.empty()) {
                r_.clock_.time += 0.25;
                line += pending_.front();
                pending_.erase(0, 1);
                return {KeyLineEvent::Changed};
            }
            if (r_.end_early) return {KeyLineEvent::Ended};
            r_.clock_.time += seconds;
            return {KeyLineEvent::Timeout};
        }

      private:
        Racer& r_;
        std::string pending_;
        int given_ = 0;
    };
    FakeClock& clock_;
};

// A folder whose console is a racer.
struct RaceFolder : Folder {
    Racer racer{clock};
    App race_app{Seams{racer, clock, calendar, random, files, https, keys}};

    int sprint(const std::vector<std::string>& args) {
        std::vector<std::string> line = {"sprint"};
        line.insert(line.end(), args.begin(), args.end());
        const CommandLine c = read_command_line(line);
        EXPECT_EQ(c.request, Request::Sprint) << c.text;
        return run_sprint(race_app, c, Environment{.no_color = true});
    }
    std::int64_t count(const std::string& sql) {
        OpenedHistory opened = History::open(files, HistoryAccess::Read);
        EXPECT_NE(opened.history, nullptr) << opened.problem;
        if (!opened.history) return -1;
        const Result<std::int64_t> n = opened.history->database().query_int(sql);
        EXPECT_TRUE(n) << sql;
        return n ? *n : -1;
    }
};

TEST(SprintCommand, RacesAreRecordedAndTheirBestsReadBack) {
    RaceFolder f;
    // Two races of ten seconds, 6 right in each: r after the first, q after the second.
    f.racer.answers = 6;
    f.racer.choices = "rq";
    EXPECT_EQ(f.sprint({"--seconds", "10", "--ops", "+x"}), 0);
    const std::string& out = f.racer.output;
    EXPECT_NE(out.find("Best, this setup : 6  New best!\n"), std::string::npos) << out;
    // The second race answered as many: no new best, both of today.
    EXPECT_NE(out.find("Best, this setup : 6 on 2024-12-14\nBest today       : 6\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(f.count("SELECT count(*) FROM sessions WHERE kind = 'sprint'"), 2);
    EXPECT_EQ(f.count("SELECT count(*) FROM sprints WHERE finished = 1 AND score = 6 AND "
                      "seconds = 10 AND operations = '+x' AND range_lo IS NULL AND misses = 0"),
              2);
    // Every answer a round, timed to its first key; its fact known to the coach.
    EXPECT_EQ(f.count("SELECT count(*) FROM rounds WHERE thinking IS NOT NULL AND right = 1"), 12);
    EXPECT_GE(f.count("SELECT count(*) FROM facts"), 1);
    const std::string json = f.command({"stats", "--json"});
    EXPECT_NE(json.find("\"sessions_by_kind\": {\"classic\": 0, \"coach\": 0, \"sprint\": 2}"),
              std::string::npos)
        << json;
    EXPECT_NE(f.command({"stats", "--csv"}).find(",sprint,2024-12-14,"), std::string::npos);
    EXPECT_NE(f.command({"stats"}).find("Games played     : 2 (2 sprints)\n"), std::string::npos);

    // Another day's race, with fewer right: the setup's best stands, today has its own.
    f.calendar.time.day = 15;
    f.racer.output.clear();
    f.racer.answers = 3;
    f.racer.choices = "q";
    EXPECT_EQ(f.sprint({"--seconds", "10", "--ops", "+x"}), 0);
    EXPECT_NE(f.racer.output.find("Best, this setup : 6 on 2024-12-14\n"
                                  "Best today       : 3  New best today!\n"),
              std::string::npos)
        << f.racer.output;
    // Another setup has bests of its own.
    f.racer.output.clear();
    EXPECT_EQ(f.sprint({"--seconds", "11", "--ops", "+x"}), 0);
    EXPECT_NE(f.racer.output.find("Best, this setup : 3  New best!\n"), std::string::npos)
        << f.racer.output;
}

TEST(SprintCommand, ARaceEndedEarlyIsRecordedUnfinishedAndSetsNoBest) {
    RaceFolder f;
    f.racer.answers = 5;
    f.racer.end_early = true;
    EXPECT_EQ(f.sprint({"--seconds", "30"}), 0);
    EXPECT_NE(f.racer.output.find("Sprint: ended early\n"), std::string::npos);
    EXPECT_EQ(f.racer.output.find("[r] Race again"), std::string::npos);
    EXPECT_EQ(f.count("SELECT count(*) FROM sprints WHERE finished = 0 AND score = 5"), 1);
    // The next race of the setup has no best to beat.
    f.racer.output.clear();
    f.racer.answers = 1;
    f.racer.end_early = false;
    EXPECT_EQ(f.sprint({"--seconds", "30"}), 0);
    EXPECT_NE(f.racer.output.find("Best, this setup : 1  New best!\n"), std::string::npos)
        << f.racer.output;
    // A race of no answer at all is not recorded.
    f.racer.output.clear();
    f.racer.answers = 0;
    f.racer.end_early = true;
    EXPECT_EQ(f.sprint({"--seconds", "30"}), 0);
    EXPECT_EQ(f.count("SELECT count(*) FROM sessions"), 2);
}

// The day's questions: the same in two folders on the same date, others the next day, and a
// line to share.
TEST(SprintCommand, TheDailyRaceIsTheSameForEveryPlayerThatDay) {
    const auto daily = [](int day, int answers) {
        RaceFolder f;
        f.calendar.time.day = day;
        f.racer.answers = answers;
        EXPECT_EQ(f.sprint({"--daily", "--seconds", "60"}), 0);
        return std::make_pair(f.racer.asked, f.racer.output);
    };
    const auto [first, first_out] = daily(14, 12);
    const auto [second, second_out] = daily(14, 12);
    const auto [next_day, next_out] = daily(15, 12);
    EXPECT_EQ(first.size(), 12u);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, next_day);
    EXPECT_NE(first_out.find("Numbrook daily 2024-12-14 (+-x\u00f7, 60 s): 12\n"),
              std::string::npos)
        << first_out;
    EXPECT_NE(next_out.find("+-x\u00f7, 60 s, the questions of 2024-12-15\n"), std::string::npos)
        << next_out;
    // Two players who answer at different speeds still meet the same questions in turn.
    const auto [fewer, fewer_out] = daily(14, 5);
    EXPECT_EQ(fewer, std::vector<std::string>(first.begin(), first.begin() + 5));
}

}  // namespace
}  // namespace numbrook::testing

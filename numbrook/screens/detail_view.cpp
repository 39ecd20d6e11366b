#include "numbrook/screens/detail_view.hpp"

#include <optional>
#include <string>
#include <vector>

#include "numbrook/ui/paged_list.hpp"

namespace numbrook {

namespace {

enum class View { Time, QandA };

// "(r)" followed by two spaces below round 10 and one from there on.
std::string round_label(const Whole& r) {
    return "(" + whole_text(r) + (r < 10 ? ")  " : ") ");
}

// The entry of a per-round list, or nullptr when the record holds none for that index.
template <class T>
const T* at(const std::vector<T>& list, const Whole& i) {
    return i < whole_u64(list.size()) ? &list[i.get_ui()] : nullptr;
}

// "Min Time", "Max Time" or "Med Time" when round r is the fastest, the slowest or the
// median one, in this order; else "".
std::string mark(const std::optional<TimeMarks>& marks, const Whole& r) {
    if (!marks) return "";
    if (r == whole_u64(marks->fastest.round)) return "Min Time";
    if (r == whole_u64(marks->slowest.round)) return "Max Time";
    if (r == whole_u64(marks->median.round)) return "Med Time";
    return "";
}

void time_row(Screen& sc, const App& app, const GameResults& res, const Whole& i) {
    const RoundTime* time = at(res.round_times, i);
    if (!time) return sc.line();
    const Whole r = i + 1;
    sc.line(round_label(r) + float_text(time->seconds) + "s " +
            sc.col("(" + float_text(time->share) + "%)", app.pal.col_grey) + " " +
            mark(res.marks, r));
}

void qna_rows(Screen& sc, const App& app, const Whole& i) {
    const Round* round = at(app.record.rounds, i);
    if (!round) return sc.line();
    const std::string bar = sc.col("|", app.pal.col_grey);
    const std::string verdict =
        round->right ? sc.col("Correct", app.pal.col_lime) : sc.col("Wrong", app.pal.col_red);
    sc.line(round_label(i + 1) + bar + "  " + round->question);
    sc.line(round->typed + " " + bar + " " + round->expected + "  [ " + verdict + " ]");
    sc.line();
}

}  // namespace

void detail_view(App& app, const GameResults& res) {
    // Pages over the round count of the game's setup: a slot past the last round recorded
    // stays empty.
    const GameConfig& setup = app.record.setup;
    View view = View::Time;
    PagedList paged;
    for (;;) {
        Screen sc = app.screen();
        const bool time_view = view == View::Time;
        const Whole rounds = config_whole(setup.noround).value_or(Whole(0));
        paged.layout(rounds, Whole(time_view ? 10 : 5));
        sc.open_with_exit(time_view ? "Time info" : "Question & Answer Info");
        const Whole first = paged.start();
        for (Whole i = first; i < first + paged.slot_count(); ++i) {
            if (i >= rounds)
                sc.line();
            else if (time_view)
                time_row(sc, app, res, i);
            else
                qna_rows(sc, app, i);
        }
        if (time_view) {
            sc.line();
            sc.line("Avg Time : " + format_sig(res.average, 3) + "s");
        }
        sc.line();
        sc.line(paged.footer(config_text(setup.noround)));
        sc.line(std::string("(c) - Change View  [ ") + (time_view ? "Time" : "Q&A") + " ]");
        sc.line(RULE);
        const std::string cmd = sc.command();
        if (cmd == "x" || cmd == "/") return;
        if (paged.command(cmd, sc) != PagedList::Result::NotPaging) continue;
        if (cmd == "c")
            view = time_view ? View::QandA : View::Time;
        else
            sc.line(invaild_input);
    }
}

}  // namespace numbrook

#include "numbrook/screens/detail_view.hpp"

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
    return i < list.size() ? &list[i.get_ui()] : nullptr;
}

// "Min Time", "Max Time" or "Med Time" when round r is the one of round_stat, else "".
std::string mark(const std::vector<Whole>& round_stat, const Whole& r) {
    static const char* const names[] = {"Min Time", "Max Time", "Med Time"};
    for (std::size_t m = 0; m < 3 && m < round_stat.size(); ++m)
        if (round_stat[m] == r) return names[m];
    return "";
}

void time_row(Screen& sc, const App& app, const Whole& i) {
    const SessionRecord& rec = app.record;
    const double* time = at(rec.timestorage, i);
    const double* share = at(rec.time_per_store, i);
    if (!time || !share) return sc.line();
    const Whole r = i + 1;
    sc.line(round_label(r) + float_text(*time) + "s " +
            sc.col("(" + float_text(*share) + "%)", app.pal.col_grey) + " " +
            mark(rec.round_stat, r));
}

void qna_rows(Screen& sc, const App& app, const Whole& i) {
    const SessionRecord& rec = app.record;
    const std::string* question = at(rec.question_store, i);
    const std::string* typed = at(rec.input_answer, i);
    const std::string* expected = at(rec.correct_ans, i);
    const std::string* verdict = at(rec.check_storage, i);
    if (!question || !typed || !expected || !verdict) return sc.line();
    const std::string bar = sc.col("|", app.pal.col_grey);
    const std::string& colour = *verdict == "Correct" ? app.pal.col_lime : app.pal.col_red;
    sc.line(round_label(i + 1) + bar + "  " + *question);
    sc.line(*typed + " " + bar + " " + *expected + "  [ " + sc.col(*verdict, colour) + " ]");
    sc.line();
}

}  // namespace

void detail_view(App& app) {
    View view = View::Time;
    PagedList paged;
    for (;;) {
        Screen sc = app.screen();
        const bool time_view = view == View::Time;
        const Whole rounds = config_whole(app.config.noround).value_or(Whole(0));
        paged.layout(rounds, Whole(time_view ? 10 : 5));
        sc.open_with_exit(time_view ? "Time info" : "Question & Answer Info");
        const Whole first = paged.start();
        for (Whole i = first; i < first + paged.slot_count(); ++i) {
            if (i >= rounds)
                sc.line();
            else if (time_view)
                time_row(sc, app, i);
            else
                qna_rows(sc, app, i);
        }
        if (time_view) {
            sc.line();
            sc.line("Avg Time : " + format_sig(app.record.avgtime, 3) + "s");
        }
        sc.line();
        sc.line(paged.footer(config_text(app.config.noround)));
        sc.line(std::string("(c) - Change View  [ ") + (time_view ? "Time" : "Q&A") + " ]");
        sc.line(RULE);
        const std::string cmd = sc.command();
        if (cmd == "x" || cmd == "/") return;
        if (paged.command(cmd, sc) != PagedList::Result::NotPaging) continue;
        if (cmd == "c")
            view = time_view ? View::QandA : View::Time;
        else
            sc.line("[Error] Invaild Input");
    }
}

}  // namespace numbrook

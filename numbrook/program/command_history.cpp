#include "numbrook/program/command_history.hpp"

#include <functional>

#include "numbrook/records/history_header.hpp"
#include "numbrook/ui/progress_line.hpp"

namespace numbrook {

CommandHistory::CommandHistory(Files& files, HistoryAccess access, Console& out,
                               std::string otherwise, Clock& clock)
    : files_(files), access_(access), out_(out), clock_(clock), otherwise_(std::move(otherwise)) {}

void CommandHistory::say(const std::string& problem) {
    out_.write(problem + (otherwise_.empty() ? "" : "; " + otherwise_) + "\n");
}

bool CommandHistory::look() {
    const HistoryLook look = look_at_history(files_, access_ == HistoryAccess::Record);
    missing_ = look.missing && access_ == HistoryAccess::Read;
    if (look.problem.empty()) return true;
    say(look.problem);
    refused_ = true;
    return false;
}

History* CommandHistory::get() {
    if (history_ || refused_ || missing_) return history_.get();
    ProgressLine progress(out_, clock_, "Updating the history");
    OpenedHistory opening = History::open(files_, access_, std::ref(progress));
    progress.finish();
    history_ = std::move(opening.history);
    missing_ = opening.missing;
    if (!opening.problem.empty()) say(opening.problem);
    if (!history_) refused_ = true;
    return history_.get();
}

Status CommandHistory::record_game(const GameRecord& r, const GameResults& res,
                                   const LocalTime& when) {
    History* h = get();
    if (h == nullptr) return {};
    return h->record_game(r, res, when);
}

}  // namespace numbrook

#include "numbrook/program/command_history.hpp"

#include "numbrook/records/history_header.hpp"
#include "numbrook/screens/upgrade_progress.hpp"

namespace numbrook {

CommandHistory::CommandHistory(Files& files, HistoryAccess access, Console& out,
                               std::string otherwise, Clock& clock, const Console& input)
    : files_(files),
      access_(access),
      out_(out),
      clock_(clock),
      input_(input),
      otherwise_(std::move(otherwise)) {}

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
    UpgradeLine upgrade(out_, clock_, input_);
    const sql::BusyWait wait{[this] { return input_.interrupted(); },
                             [this] {
                                 out_.write(history_wait_line);
                                 out_.flush();
                             }};
    OpenedHistory opening = History::open(files_, access_, &upgrade, wait);
    history_ = std::move(opening.history);
    missing_ = opening.missing;
    if (!opening.problem.empty()) say(opening.problem);
    if (!history_) refused_ = true;
    return history_.get();
}

void CommandHistory::close() {
    if (history_ == nullptr) return;
    if (const Status closed = history_->close(); !closed)
        out_.write(std::string("[Error] Could not finish writing ") + history_path + " (" +
                   closed.reason() + "); the next start finishes it\n");
    history_.reset();
}

Status CommandHistory::record_game(const GameRecord& r, const GameResults& res,
                                   const LocalTime& when) {
    History* h = get();
    if (h == nullptr) return {};
    return h->record_game(r, res, when);
}

}  // namespace numbrook

// The history a command asked start-up for: looked at cheaply at start-up (what stands at its
// path and its header), opened with SQLite only when the command first needs it.
#pragma once

#include <memory>
#include <string>

#include "numbrook/records/history.hpp"
#include "numbrook/seams/clock.hpp"
#include "numbrook/seams/console.hpp"

namespace numbrook {

// The line shown while another Numbrook holds the history for more than about half a second.
inline constexpr const char* history_wait_line =
    "Waiting for another Numbrook to finish with the history...\n";

class CommandHistory : public GameLog {
  public:
    // The history of the program's folder in files, for access; its problems are written to
    // out as one line each, followed by "; " and otherwise when otherwise is not empty. An
    // older history upgraded on opening shows how far it has come on out once that has taken
    // a second by the clock (screens/upgrade_progress.hpp), and Ctrl-C on input stops it (the
    // history is then not used). While another Numbrook holds the history, it is waited for
    // with history_wait_line on out after about half a second, until Ctrl-C on input.
    CommandHistory(Files& files, HistoryAccess access, Console& out, std::string otherwise,
                   Clock& clock, const Console& input);

    // Looks at the file without opening it: false, after its one line, when it is surely not
    // to be used (not a regular file, not a Numbrook history, newer and to be written).
    bool look();
    // Takes the history as unusable without a line of its own (one was written for it).
    void refuse() { refused_ = true; }
    // The history, opened on the first call; nullptr when there is none to use: refused
    // (its line written once) or, for reading, no history yet.
    History* get();
    // Reading: there is no history file yet, which reads as an empty history.
    bool missing() const { return missing_; }
    // Records the game when the history can be opened; a history that cannot has said so in
    // its line, once, and records nothing (that is no failure of this game).
    Status record_game(const GameRecord& r, const GameResults& res, const LocalTime& when) override;
    // Closes the history when it was opened: one "[Error] ..." line on out when its log could
    // not be copied into the file (the games stay in the log; the next start copies them).
    void close();

  private:
    // Writes a problem's line.
    void say(const std::string& problem);

    Files& files_;
    HistoryAccess access_;
    Console& out_;
    Clock& clock_;
    const Console& input_;
    std::string otherwise_;
    std::unique_ptr<History> history_;
    bool refused_ = false, missing_ = false;
};

}  // namespace numbrook

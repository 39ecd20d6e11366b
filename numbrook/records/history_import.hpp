// Saved games made into history sessions, so that games saved before the history existed
// count: the expected answers worked out from the question texts with the game's rules. A
// large saved game is read as a stream and its rounds kept packed, so that importing it costs
// about twice its file's size in memory, in time linear in it.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "numbrook/game/question_text.hpp"
#include "numbrook/records/history_session.hpp"
#include "numbrook/text/result.hpp"

namespace numbrook {

// A saved game made into a history session. Its rounds are kept packed, not as HistoryRounds:
// each as a few bytes of lengths and places followed by the texts that are not found elsewhere
// (a question or typed answer read straight from the file is kept as its place in the file, an
// answer typed right as the expected answer, an operand as its place in the question), many
// rounds to a block. The session's own `rounds` stay empty: History::add takes them from here.
class ImportedGame : public RoundSource {
  public:
    // Texts that lie within `file` are kept as places in it: it must outlive this game.
    explicit ImportedGame(std::string_view file = {}) : file_(file) {}

    HistorySession session;

    std::size_t size() const override { return count_; }
    Status each(const std::function<Status(const HistoryRound&)>& use) const override;
    // Adds a round: its question as shown and as read, the typed and the expected answer,
    // whether it was right, its time.
    void add(std::string_view question, const QuestionParts& q, std::string_view typed,
             std::string_view expected, bool right, double seconds);

  private:
    std::string_view file_;
    std::deque<std::string> blocks_;  // whole rounds, each block within its first capacity
    std::size_t count_ = 0;
    std::string head_;  // the packed head of the round being added
};

// The session of the saved game in data (either form, read_saved_game), with source as its
// digest; data must outlive the game. Fails with read_saved_game's reason when the data is no
// saved game, else when its time or accuracy is no finite number, or a round holds a question
// the game cannot have asked or a time that is no finite number.
Result<ImportedGame> import_saved_game(std::string_view data, std::string source);

}  // namespace numbrook

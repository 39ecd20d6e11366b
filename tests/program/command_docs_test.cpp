// What the tree says about the commands, against the table of commands: the bash completion
// (completions/numbrook, sourced into bash as bash-completion would) offers every command and
// exactly each command's flags, and the manual page has a section for every command and
// describes every flag.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "numbrook/program/commands.hpp"
#include "support/doubles.hpp"

namespace numbrook::testing {
namespace {

const std::string tree = NUMBROOK_SOURCE_DIR;

std::string tree_file(const std::string& rel) {
    std::ifstream in(tree + "/" + rel, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A text between single quotes for the shell.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// What the completion offers for the command line `words` (the last one being completed),
// run in folder: the words of COMPREPLY, or {"(not registered)"} when sourcing the file does
// not register a completion for numbrook.
std::set<std::string> completions(const std::vector<std::string>& words,
                                  const std::string& folder = "/") {
    std::string array;
    for (const std::string& w : words) array += " " + quoted(w);
    const std::string script =
        "source " + quoted(tree + "/completions/numbrook") +
        " || exit 1; spec=$(complete -p numbrook) || { echo '(not registered)'; exit 0; }; "
        "fn=${spec#*-F }; fn=${fn%% *}; COMP_WORDS=(" +
        array + "); COMP_CWORD=" + std::to_string(words.size() - 1) +
        "; COMP_LINE=\"${COMP_WORDS[*]}\"; COMP_POINT=${#COMP_LINE}; "
        "\"$fn\" numbrook \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"; "
        "printf '%s\\n' \"${COMPREPLY[@]}\"";
    const std::string cmd = "cd " + quoted(folder) + " && bash -c " + quoted(script);
    std::FILE* p = popen(cmd.c_str(), "r");
    EXPECT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    for (std::size_t n; p != nullptr && (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    if (p != nullptr) {
        EXPECT_EQ(pclose(p), 0) << out;
    }
    std::set<std::string> offered;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) offered.insert(line);
    return offered;
}

TEST(CommandDocs, BashCompletesCoToCoachAndEachCommandsFlags) {
    EXPECT_EQ(completions({"numbrook", "co"}), (std::set<std::string>{"coach"}));
    EXPECT_EQ(completions({"numbrook", "coach", "--q"}), (std::set<std::string>{"--questions"}));
    EXPECT_EQ(completions({"numbrook", "stats", "--j"}), (std::set<std::string>{"--json"}));
    EXPECT_EQ(completions({"numbrook", "--no"}), (std::set<std::string>{"--no-history"}));
}

TEST(CommandDocs, BashCompletionOffersWhatTheTableHolds) {
    std::set<std::string> first;
    for (const Flag& f : program_flags()) first.emplace(f.name);
    for (const Command& c : commands()) {
        if (c.name.empty()) {
            for (const Flag& f : c.flags) first.emplace(f.name);
            continue;
        }
        first.emplace(c.name);
        SCOPED_TRACE(std::string(c.name));
        if (!c.operands.empty()) continue;
        std::set<std::string> flags;
        for (const Flag& f : c.flags) {
            flags.emplace(f.name);
            // A flag's value: nothing is offered.
            if (f.value_count() > 0) {
                EXPECT_EQ(completions({"numbrook", std::string(c.name), std::string(f.name), ""}),
                          std::set<std::string>{})
                    << f.name;
            }
        }
        EXPECT_EQ(completions({"numbrook", std::string(c.name), "--"}), flags);
    }
    EXPECT_EQ(completions({"numbrook", ""}), first);
}

TEST(CommandDocs, BashCompletesTheFilesToImport) {
    TempDir dir;
    dir.write("game one.json", "{}");
    dir.write("notes.txt", "");
    EXPECT_EQ(completions({"numbrook", "import", "ga"}, dir.path()),
              (std::set<std::string>{"game one.json"}));
}

// The text as the manual page's source writes it: every '-' as "\-".
std::string roff(std::string_view text) {
    std::string out;
    for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

// The lines of one section (".SH NAME") of the manual page, up to the next.
std::string man_section(const std::string& page, const std::string& name) {
    const std::size_t at = page.find("\n.SH " + name + "\n");
    if (at == std::string::npos) return "";
    const std::size_t end = page.find("\n.SH ", at + 1);
    return page.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(CommandDocs, TheManualPageDescribesEveryCommandAndFlag) {
    const std::string page = tree_file("doc/numbrook.6");
    ASSERT_FALSE(page.empty());
    const std::string synopsis = man_section(page, "SYNOPSIS"),
                      section = man_section(page, "COMMANDS");
    for (const Command& c : commands()) {
        SCOPED_TRACE(c.name.empty() ? "the game" : std::string(c.name));
        if (!c.name.empty()) {
            EXPECT_NE(synopsis.find("\n.B numbrook " + std::string(c.name) + "\n"),
                      std::string::npos);
            const std::string heading =
                "\n.SS \"numbrook " + std::string(c.name) + " " + roff(c.synopsis()) + "\"\n";
            EXPECT_NE(section.find(heading), std::string::npos) << heading;
        }
        for (const Flag& f : c.flags) {
            const std::string described = f.values.empty() ? "\n.B " + roff(f.name) + "\n"
                                                           : "\n.BI " + roff(f.name) + " \" " +
                                                                 std::string(f.values) + "\"\n";
            EXPECT_NE(page.find(".TP" + described), std::string::npos) << described;
        }
    }
    for (const Flag& f : program_flags())
        EXPECT_NE(man_section(page, "OPTIONS").find(".TP\n.B " + roff(f.name) + "\n"),
                  std::string::npos)
            << f.name;
}

}  // namespace
}  // namespace numbrook::testing

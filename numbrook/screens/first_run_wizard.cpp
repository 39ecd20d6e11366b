#include "numbrook/screens/first_run_wizard.hpp"

#include <utility>

#include "numbrook/game/version.hpp"
#include "numbrook/screens/country_selector.hpp"
#include "numbrook/text/terminal_text.hpp"
#include "numbrook/ui/player_view.hpp"

namespace numbrook {

namespace {

// The whole first-run wizard; returns the name and the country chosen.
std::pair<std::string, std::string> first_run_wizard(Screen& screen, Files& files) {
    std::string name;
    for (;;) {
        screen.open(std::string("Hello There! | Numbrook V.") + VERSION);
        screen.line("This is your first time open this game.");
        screen.line("First, What is your name?");
        screen.line(RULE);
        name = screen.command();
        // The name is one line of the profile: a line break in it would shift the others.
        if (has_line_break(name)) {
            screen.line(name_break_error);
            continue;
        }
        if (screen.confirm("Are you sure you want this name? ( " + one_line(name) +
                           " ) ( Yes 1 | No 0 ) : "))
            break;
    }
    screen.line();
    screen.line("Okay, You choose " + one_line(name));
    screen.pause_continue();
    const std::string country =
        country_selector(CountryForm::FirstRun, screen, files).value_or("Unknown");
    screen.line();
    screen.line("Okay, You choose " + one_line(country));
    screen.pause_continue();
    return {name, country};
}

std::string kept_for_this_run(const std::string& what, const std::string& err) {
    return "[Error] Could not " + what + " " + profile_path + " (" + err +
           "); the profile is kept for this run only";
}

}  // namespace

Player load_profile(Screen& screen, Files& files) {
    if (!files.is_file(profile_path)) {
        // A failure here shows when the wizard's profile is written.
        (void)files.create_new(profile_path, "E");
    }
    const Result<std::string> content = files.read(profile_path, max_profile_file);
    // An unreadable file is reported here and never overwritten below.
    const bool unreadable = !content && !content.missing();
    if (unreadable) screen.line(kept_for_this_run("read", content.reason()));
    if (content) {
        ProfileRead profile = parse_profile(*content);
        switch (profile.state) {
            case ProfileState::Ok:
                return std::move(*profile.player);
            case ProfileState::Damaged:
                screen.line("Seem Like Your Data File is Corupted");
                break;
            case ProfileState::New:
                break;
        }
    }

    // A new, damaged, uncreatable or unreadable profile: the wizard makes a new one.
    auto [name, country] = first_run_wizard(screen, files);
    screen.line();
    screen.line("Now, We will perpare before you play game.");
    if (!unreadable) {
        if (const Status written =
                files.write_atomic(profile_path, new_profile_text(name, country));
            written)
            screen.line("Write Data Done!, Now You can play game, Enjoy!");
        else
            screen.line(kept_for_this_run("write", written.reason()));
    }
    screen.pause_continue();
    return Player(name, 0, country, std::string(default_fg), std::string(default_bg));
}

}  // namespace numbrook

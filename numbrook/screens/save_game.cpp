/*
 * Lets the player choose a name, folder and format for a finished game, then writes it to a new
 * file. One SaveState lives as long as the menu: the handlers change it by reference, and the
 * menu's labels are built from it. The save step checks the name, makes the default folder if
 * needed, refuses a path already in use and only then writes. A failure prints one error line and
 * stays in the menu with the choices kept, while a success leaves it.
 */
#include "numbrook/screens/save_game.hpp"

#include "numbrook/records/saved_game.hpp"
#include "numbrook/screens/dir_select.hpp"
#include "numbrook/text/paths.hpp"
#include "numbrook/text/terminal_text.hpp"
#include "numbrook/ui/menu.hpp"

namespace numbrook {

namespace {

// The name is kept without its extension, so a change of format needs no edit of the name.
struct SaveState {
    std::string name;
    std::string location;
    SaveFormat format = SaveFormat::Json;
};

// The extension is added even if the name already ends in it: "game" in JSON gives "game.json",
// and "game.json" gives "game.json.json".
std::string file_name(const SaveState& s) {
    return s.name + "." + format_extension(s.format);
}

// The format screen, until one of its commands is typed.
void change_format(Screen& sc, SaveFormat& format) {
    // Writes straight into the caller's SaveState; Back leaves without calling it, so the old
    // format stays.
    auto choose = [&format](SaveFormat f) {
        format = f;
        return MenuStep::Leave;
    };
    run_menu(sc, [&] {
        Menu m("Change fomat to");
        m.item({"1"}, "Text File  (.txt)", [&] { return choose(SaveFormat::Txt); });
        m.item({"2"}, "Javascript Object Notation  (.json)",
               [&] { return choose(SaveFormat::Json); });
        m.line("More format will coming soon...");
        m.line();
        m.item({"x", "-"}, "Back", [] { return MenuStep::Leave; });
        m.refusal(invaild_input);
        return m;
    });
}

// The directory selector until it returns nothing or an existing folder.
void change_location(App& app, Screen& sc, std::string& location) {
    // Only a path that is a folder right now reaches location. Giving up keeps the earlier choice,
    // and any other path prints the error and asks again.
    for (;;) {
        const std::optional<std::string> path = dir_select(sc, app.files);
        if (!path) return;
        if (app.files.is_dir(*path)) {
            location = *path;
            return;
        }
        sc.line("[Error] Invaild Location Path");
    }
}

// Why a name cannot be a file name in the chosen folder, or "" when it can.
std::string name_problem(const std::string& name) {
    // A slash would make the path lead into a folder other than the chosen one.
    if (name.find('/') != std::string::npos)
        return "A file name cannot hold \"/\"; choose the folder with (2)";
    // A std::string can hold a NUL, but system calls read a path only up to the first one, so the
    // file would get a shorter name.
    if (name.find('\0') != std::string::npos) return "A file name cannot hold a NUL character";
    if (name == "." || name == "..") return "\"" + name + "\" cannot be a file name";
    return {};
}

// Writes the game to a new file; false (with one "[Error] ..." line) when nothing was saved.
bool save(App& app, const GameResults& res, Screen& sc, const SaveState& s,
          const std::string& saves_folder) {
    if (const std::string why = name_problem(s.name); !why.empty()) {
        sc.line("[Error] " + why);
        return false;
    }
    sc.line("Saving....");
    // Only the default saves folder is made on demand. A folder picked by the player existed when
    // it was chosen and is not made again here if it has gone since.
    if (s.location == saves_folder && !app.files.is_dir(s.location)) {
        if (const Status made = app.files.make_dir(s.location); !made) {
            sc.line("[Error] Cannot create the folder " + one_line(s.location) + ": " +
                    made.reason());
            return false;
        }
    }
    const std::string path = child_path(s.location, file_name(s));
    // Gives a clear message before any data is built. It cannot rule out a file made a moment
    // later, which is left to create_new.
    if (app.files.is_file(path) || app.files.is_dir(path)) {
        sc.line("[Error] " + one_line(path) + " already exists; choose another name");
        return false;
    }
    const std::string data = saved_game(s.format, app.record, res, app.calendar.now());
    // Exclusive creation: a file or link that appeared meanwhile is never opened.
    if (const Status saved = app.files.create_new(path, data); !saved) {
        sc.line("[Error] Cannot save " + one_line(path) + ": " + saved.reason());
        return false;
    }
    sc.line("Save Complete");
    sc.pause_exit();
    return true;
}

}  // namespace

void save_game_screen(App& app, const GameResults& res) {
    Screen sc = app.screen();
    // Kept apart from s.location so that save can tell the default folder from a picked one.
    const std::string saves_folder = app.files.root() + "/saves";
    SaveState s{default_save_name(app.calendar.now()), saves_folder, SaveFormat::Json};
    run_menu(sc, [&] {
        Menu m("Save Game");
        m.item({"1"}, "Save as       : " + one_line(file_name(s)), [&] {
            // "x" keeps the old name. Any other answer is stored as typed and meets name_problem
            // only when the player saves.
            std::string answer = sc.ask("Change file name as (" + one_line(s.name) + "): ");
            if (answer != "x") s.name = std::move(answer);
        });
        m.item({"2"}, "File Location : " + one_line(s.location),
               [&] { change_location(app, sc, s.location); });
        m.item({"3"}, std::string("Change File Format [ .") + format_extension(s.format) + " ]",
               [&] { change_format(sc, s.format); });
        m.line();
        m.item({"s", "+"}, "Save", [&] {
            return save(app, res, sc, s, saves_folder) ? MenuStep::Leave : MenuStep::Stay;
        });
        m.item({"x", "-"}, "Back", [] { return MenuStep::Leave; });
        return m;
    });
}

}  // namespace numbrook

#include "numbrook/screens/save_game.hpp"

#include "numbrook/records/saved_game.hpp"
#include "numbrook/screens/dir_select.hpp"
#include "numbrook/text/paths.hpp"

namespace numbrook {

namespace {

struct SaveState {
    std::string name;
    std::string location;
    SaveFormat format = SaveFormat::Json;
};

std::string file_name(const SaveState& s) {
    return s.name + "." + format_extension(s.format);
}

void draw(Screen& sc, const SaveState& s) {
    const std::string ext = format_extension(s.format);
    sc.open("Save Game");
    sc.line("(1) - Save as       : " + file_name(s));
    sc.line("(2) - File Location : " + s.location);
    sc.line("(3) - Change File Format [ ." + ext + " ]");
    sc.line();
    sc.line("(s , +) - Save");
    sc.line("(x , -) - Back");
    sc.line(RULE);
}

// The format screen, until one of its commands is typed.
void change_format(Screen& sc, SaveFormat& format) {
    for (;;) {
        sc.open("Change fomat to");
        sc.line("(1) - Text File  (.txt)");
        sc.line("(2) - Javascript Object Notation  (.json)");
        sc.line("More format will coming soon...");
        sc.line();
        sc.line("(x , -) - Back");
        sc.line(RULE);
        const std::string cmd = sc.command();
        if (cmd == "1") {
            format = SaveFormat::Txt;
            return;
        }
        if (cmd == "2") {
            format = SaveFormat::Json;
            return;
        }
        if (cmd == "x" || cmd == "-") return;
        sc.line("[Error] Invaild Input");
    }
}

// The directory selector until it returns nothing or an existing folder.
void change_location(App& app, Screen& sc, std::string& location) {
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
    if (name.find('/') != std::string::npos)
        return "A file name cannot hold \"/\"; choose the folder with (2)";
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
    std::string err;
    if (s.location == saves_folder && !app.files.is_dir(s.location) &&
        !app.files.make_dir(s.location, &err)) {
        sc.line("[Error] Cannot create the folder " + s.location + ": " + err);
        return false;
    }
    const std::string path = child_path(s.location, file_name(s));
    if (app.files.is_file(path) || app.files.is_dir(path)) {
        sc.line("[Error] " + path + " already exists; choose another name");
        return false;
    }
    const std::string data = saved_game(s.format, app.record, res, app.calendar.now());
    // Exclusive creation: a file or link that appeared meanwhile is never opened.
    if (!app.files.create_new(path, data, &err)) {
        sc.line("[Error] Cannot save " + path + ": " + err);
        return false;
    }
    sc.line("Save Complete");
    sc.pause_exit();
    return true;
}

}  // namespace

void save_game_screen(App& app, const GameResults& res) {
    Screen sc = app.screen();
    const std::string saves_folder = app.files.root() + "/saves";
    SaveState s{default_save_name(app.calendar.now()), saves_folder, SaveFormat::Json};
    for (;;) {
        draw(sc, s);
        const std::string cmd = sc.command();
        if (cmd == "1") {
            std::string answer = sc.ask("Change file name as (" + s.name + "): ");
            if (answer != "x") s.name = std::move(answer);
        } else if (cmd == "2") {
            change_location(app, sc, s.location);
        } else if (cmd == "3") {
            change_format(sc, s.format);
        } else if (cmd == "s" || cmd == "+") {
            if (save(app, res, sc, s, saves_folder)) return;
        } else if (cmd == "x" || cmd == "-") {
            return;
        } else {
            sc.line("[Error] Invalid Input");
        }
    }
}

}  // namespace numbrook

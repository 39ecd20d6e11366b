#include "numbrook/screens/account.hpp"

#include "nb_lib/nb_colorpicker.hpp"
#include "numbrook/screens/country_selector.hpp"
#include "numbrook/text/colour_hex.hpp"
#include "numbrook/text/terminal_text.hpp"
#include "numbrook/ui/menu.hpp"
#include "numbrook/ui/player_view.hpp"

namespace numbrook {

namespace {

// The program's console as the colour editor sees it.
class EditorConsole : public nb_lib::LineIo {
  public:
    explicit EditorConsole(Console& console) : console_(console) {}
    void write(std::string_view text) override { console_.write(text); }
    std::optional<std::string> read_line() override { return console_.read_line(); }
    void flush() override { console_.flush(); }

  private:
    Console& console_;
};

// A stored colour as six hex digits; one that is not "{R};{G};{B}" shows as its default,
// as the name is drawn.
std::string hex_of(const std::string& colour, std::string_view fallback) {
    return rgb_to_hex(colour).value_or(*rgb_to_hex(fallback));
}

// The colour editor on one of the name's colours; the answer is stored as "{R};{G};{B}".
void edit_colour(App& app, std::string& colour, std::string_view fallback) {
    EditorConsole io(app.console);
    const std::optional<std::string> got =
        nb_lib::nb_colorpicker::color_editor(hex_of(colour, fallback), app.keys, io);
    if (!got) throw EndOfInput();
    if (std::optional<std::string> rgb = hex_to_rgb(*got)) colour = std::move(*rgb);
}

// Asks for a name until it is confirmed or declined; any other answer asks for it anew.
void change_name(App& app) {
    Screen s = app.screen();
    for (;;) {
        std::string name = s.ask("Change the name to : ");
        // The name is one line of the profile: a line break in it would shift the others.
        if (has_line_break(name)) {
            s.line(name_break_error);
            return;
        }
        const std::optional<bool> yes = yes_no(s.ask("Are you sure you want this name? ( " +
                                                     one_line(name) + " ) ( Yes 1 | No 0 ) : "));
        if (yes) {
            if (*yes) app.player->name = std::move(name);
            return;
        }
        s.line(invalid_input);
    }
}

void save_profile(App& app) {
    if (const Status written = write_data(*app.player, app.files); !written)
        app.screen().line(std::string("[Error] Could not write ") + profile_path + " (" +
                          written.reason() +
                          "); the old file is kept and the changes last for this run only");
}

// True when the screen's fields of the player differ: a change was confirmed.
bool changed(const Player& a, const Player& b) {
    return a.name != b.name || a.country != b.country || a.col_fg != b.col_fg ||
           a.col_bg != b.col_bg;
}

void customize_account(App& app) {
    Player& p = *app.player;
    const Player before = p;
    Screen s = app.screen();
    auto menu = [&] {
        Menu m("Customize Account", true);
        m.line(show_name(p, app.setting));
        m.line(one_line(p.show_country()));
        m.line();
        m.item({"n"}, "Change Name", [&] { change_name(app); });
        m.item({"c"}, "Change Country", [&] {
            if (std::optional<std::string> country =
                    country_selector(CountryForm::Account, s, app.files))
                p.country = std::move(*country);
        });
        m.item({"1"}, "Foreground Color #" + hex_of(p.col_fg, default_fg),
               [&] { edit_colour(app, p.col_fg, default_fg); });
        m.item({"2"}, "Background Color #" + hex_of(p.col_bg, default_bg),
               [&] { edit_colour(app, p.col_bg, default_bg); });
        m.keys({"x", "-"}, [&] {
            save_profile(app);
            return MenuStep::Leave;
        });
        return m;
    };
    try {
        run_menu(s, menu);
    } catch (const EndOfInput&) {
        // A change confirmed before end of input or Ctrl-C is the player's: it is written
        // before the program ends, as leaving the screen writes it.
        if (changed(p, before)) save_profile(app);
        throw;
    }
}

}  // namespace

void account_screen(App& app) {
    Screen s = app.screen();
    run_menu(s, [&] {
        const Player& p = *app.player;
        Menu m("Account", true);
        m.line(show_name(p, app.setting));
        m.line(one_line(p.show_country()));
        m.line(show_exp(p, app.setting, app.pal));
        m.line();
        m.item({"c"}, "Customize Account", [&] { customize_account(app); });
        m.keys({"x", "-"}, [] { return MenuStep::Leave; });
        return m;
    });
}

}  // namespace numbrook

/*
 * Prints one static page from top to bottom, then ends at pause_exit; the runtime line is added
 * only while the DevMode setting is truthy.
 */
#include "numbrook/screens/about.hpp"

#include "numbrook/game/version.hpp"

namespace numbrook {

void about_screen(App& app) {
    Screen sc = app.screen();
    sc.open("About");
    sc.line(ljust("Numbrook", 32) + sc.col("05 Mar 2023", app.pal.col_grey));
    sc.line(std::string("V.") + VERSION + " " + stage);
    if (app.setting.truthy(SettingKey::DevMode)) {
        // The runtime's name in two halves (the shorter first), blue then yellow.
        const std::string name = runtime_name();
        // Integer division rounds down, so a name of 7 characters splits into 3 and 4, and an
        // empty one into two empty parts.
        const std::size_t half = name.size() / 2;
        sc.line(sc.col(name.substr(0, half), app.pal.col_midblue) +
                sc.col(name.substr(half), app.pal.col_yellow) + " V." + runtime_version());
    }
    sc.line();
    sc.line("Numbrook is a Command Line Interface game,");
    sc.line("The game will generate math questions for you to answer.");
    sc.line();
    sc.line("Link to Project Page");
    sc.line(sc.col(app.links.project_page, app.pal.col_midblue));
    sc.line(RULE);
    sc.pause_exit();
}

}  // namespace numbrook

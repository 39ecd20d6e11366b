#include "numbrook/screens/update_check.hpp"

#include <algorithm>
#include <optional>

#include "numbrook/game/version.hpp"
#include "numbrook/game/version_compare.hpp"
#include "numbrook/text/terminal_text.hpp"
#include "numbrook/ui/menu.hpp"

namespace numbrook {

namespace {

// The version file holds one short line; anything longer is not a version text.
constexpr std::size_t version_limit = 64;

// The body at address, or nothing after one "[Error] Could not {what} (...)" line. An
// unconfigured archive fails at once, without a network request; Ctrl-C while the request
// waits ends the program as at a prompt.
std::optional<std::string> fetch(App& app, Screen& sc, const std::string& address,
                                 const std::string& what) {
    if (!address_configured(app.links.archive)) {
        sc.line("[Error] Could not " + what +
                " (no release archive address was set when this program was built)");
        return std::nullopt;
    }
    Result<std::string> r = app.https.get(address);
    if (r.interrupted()) throw EndOfInput();
    if (!r) {
        sc.line("[Error] Could not " + what + " (" +
                terminal_text(r.reason(), {.keep_lines = false, .replacement = {}}) + ")");
        return std::nullopt;
    }
    return std::move(*r);
}

void check_for_update(App& app, Screen& sc) {
    sc.line();
    sc.line("Checking For Update...");
    app.console.flush();  // shown while the request waits, which may take seconds
    const std::string what = "check for update";
    std::optional<std::string> body = fetch(app, sc, version_address(app.links), what);
    if (!body) return;
    if (body->size() > version_limit) {
        sc.line("[Error] Could not " + what + " (the version text is longer than " +
                std::to_string(version_limit) + " bytes)");
        return;
    }
    body->erase(std::remove(body->begin(), body->end(), '\n'), body->end());
    const std::string update_version = terminal_text(*body);
    if (str_version_comp(VERSION, update_version))
        sc.line("New Update Avalible ( " + update_version + " )");
    else
        sc.line(std::string("You're on latest version ( ") + VERSION + " )");
    app.lastest_version = update_version;
    sc.pause_exit();
}

void show_change_log(App& app, Screen& sc) {
    const std::optional<std::string> body =
        fetch(app, sc, change_log_address(app.links), "fetch the change log");
    if (!body) return;
    sc.open("Latest Change Log");
    sc.write(terminal_text(*body));
    sc.line();
    sc.line(RULE);
    sc.pause_exit();
}

}  // namespace

void update_check_screen(App& app) {
    Screen sc = app.screen();
    run_menu(sc, [&] {
        Menu m("Check For Update", true);
        m.line(std::string("Current Version : ") + VERSION);
        m.line("Latest Version  : " + app.lastest_version);
        m.line();
        m.item({"c", "+"}, "Check Update", [&] { check_for_update(app, sc); });
        m.item({"s", "*"}, "See Latest Change Log", [&] { show_change_log(app, sc); });
        m.line();
        m.line("Download Latest Version Here :");
        m.line(app.links.download_page);
        m.keys({"x", "-"}, [] { return MenuStep::Leave; });
        return m;
    });
}

}  // namespace numbrook

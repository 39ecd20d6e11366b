/*
 * Browses folders by keeping one Place, a full path with its sub-folder names, and replacing it
 * whole on each successful move. Moves go through place_at, so a folder that cannot be entered or
 * listed leaves the current one in place and prints an error line. Each pass redraws first, which
 * lays out the pages for the current folder, and then reads one command. The commands x, u and c
 * are tested before the paging commands; ^, * and numbers come after them.
 */
#include "numbrook/screens/dir_select.hpp"

#include "numbrook/text/paths.hpp"
#include "numbrook/text/terminal_text.hpp"
#include "numbrook/ui/paged_list.hpp"

namespace numbrook {

namespace {

constexpr long page_size = 10;

// The folder shown and its sub-folders.
struct Place {
    std::string path;
    std::vector<std::string> dirs;
};

// The place at a path, or nullopt when it cannot be entered or listed (a folder listed
// without search permission holds nothing that can be opened or saved).
std::optional<Place> place_at(Files& files, const std::string& path) {
    if (!files.can_enter(path)) return std::nullopt;
    std::optional<std::vector<std::string>> dirs = lookdir(files, path);
    if (!dirs) return std::nullopt;
    return Place{path, std::move(*dirs)};
}

// Changes paged as well as printing: layout has to run before start and slot_count are read, and
// the page it leaves is the one dir_select uses to turn a typed number into an index.
void draw(Screen& screen, const Place& place, PagedList& paged) {
    paged.layout(whole_u64(place.dirs.size()), whole_u64(page_size));
    screen.open("Directory Selection");
    screen.line("(^ , *) .. | Up Directory");
    const Whole start = paged.start();
    const Whole slots = paged.slot_count();
    for (long k = 0; slots > k; ++k) {
        const Whole i = start + k;
        // Row numbers restart at 0 on each page while i runs through the whole folder; a slot past
        // the last sub-folder prints an empty line.
        if (i < whole_u64(place.dirs.size()))
            screen.line("(" + std::to_string(k) + ") " + one_line(place.dirs[i.get_ui()]) +
                        " | DIR");
        else
            screen.line();
    }
    screen.line();
    screen.line(one_line(place.path));
    screen.line(paged.footer(std::to_string(place.dirs.size())));
    screen.line("(u) - Use Dir | (c) - Change Drive");
    screen.line("(x) - Exit");
    screen.line(RULE);
}

// The drive list once: the root of the chosen drive, or nullopt (with the message printed).
std::optional<Place> change_drive(Screen& screen, Files& files) {
    const std::vector<std::string> drives = files.drives();
    screen.open("Change drive to");
    for (std::size_t i = 0; i < drives.size(); ++i)
        screen.line("(" + std::to_string(i) + ") " + one_line(drives[i]));
    screen.line(RULE);
    // Asked once, with no retry: text that is no number, a number off the list and a drive that
    // cannot be opened all end in the same message, and the caller then redraws the folder it had.
    const std::optional<Whole> n = parse_whole(screen.command());
    std::optional<Place> place;
    // The range is tested on the Whole before get_ui makes an index of it, so a number beyond the
    // list never reaches drives.
    if (n && *n >= 0 && *n < whole_u64(drives.size())) place = place_at(files, drives[n->get_ui()]);
    if (!place) screen.line("[Error] Can't change to drive that you selected");
    return place;
}

}  // namespace

std::optional<std::vector<std::string>> lookdir(Files& files, const std::string& path) {
    Result<std::vector<DirEntry>> listing = files.list_dir(path);
    if (!listing) return std::nullopt;
    std::vector<std::string> dirs;
    for (DirEntry& e : *listing)
        if (!e.regular_file) dirs.push_back(std::move(e.name));
    return dirs;
}

std::optional<std::string> dir_select(Screen& screen, Files& files) {
    PagedList paged(PagedList::PrevRule::AtOrBelowOne);
    std::optional<Place> start = place_at(files, files.root());
    if (!start) screen.line("[Error] Invalid Path");
    // When the program's folder cannot be opened the browser still starts there, with no
    // sub-folders, leaving the up and drive commands to get elsewhere.
    Place place = start ? std::move(*start) : Place{files.root(), {}};
    // After going up or changing drive a page of 0 or less shows page 1.
    auto move_to = [&](Place p) {
        place = std::move(p);
        if (paged.page() <= 0) paged.set_page(1);
    };
    for (;;) {
        draw(screen, place, paged);
        const std::string line = screen.command();
        if (line == "x") return std::nullopt;
        if (line == "u") {
            if (screen.confirm("Use this directory? ( " + one_line(place.path) +
                               " ) ( Yes 1 | No 0 ) : "))
                return place.path;
            continue;
        }
        if (line == "c") {
            if (std::optional<Place> p = change_drive(screen, files)) move_to(std::move(*p));
            continue;
        }
        if (paged.command(line, screen) != PagedList::Result::NotPaging) continue;
        if (line == "^" || line == "*") {
            if (std::optional<Place> p = place_at(files, parent_path(place.path)))
                move_to(std::move(*p));
            else
                screen.line("[Error] Invalid Path");
            continue;
        }
        // Only the first character is tested here; if parse_whole refuses the rest, p stays empty
        // and the Invalid Path line follows, as for a number past the last folder.
        if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
            // Numbers of 10 or more count on into the following pages.
            const std::optional<Whole> n = parse_whole(line);
            std::optional<Place> p;
            if (n) {
                // On page 2, typing 3 gives 3 + 10 * 1 = 13, and typing 12 gives 22, a folder on
                // page 3. On a page of 0, typing 3 gives -7, which the i >= 0 test turns down.
                const Whole i = *n + page_size * (paged.page() - 1);
                if (i >= 0 && i < whole_u64(place.dirs.size()))
                    p = place_at(files, child_path(place.path, place.dirs[i.get_ui()]));
            }
            if (p)
                place = std::move(*p);  // the page number is kept, clamped at the redraw
            else
                screen.line("[Error] Invalid Path");
            continue;
        }
        screen.line(invalid_input);
    }
}

}  // namespace numbrook

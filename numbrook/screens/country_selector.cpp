#include "numbrook/screens/country_selector.hpp"

#include "numbrook/records/country_list.hpp"
#include "numbrook/records/profile.hpp"
#include "numbrook/text/terminal_text.hpp"
#include "numbrook/ui/paged_list.hpp"

namespace numbrook {

namespace {

constexpr std::size_t page_size = 10;

// The number of countries listed, with the rows of the page paged is on read into rows; the
// pages laid out anew (as empty when the list cannot be read).
Result<std::uint64_t> read_page(Files& files, PagedList& paged, CountryRows& rows) {
    Result<std::uint64_t> n = count_countries(files, country_list_path);
    if (n) {
        paged.layout(whole_u64(*n), whole_u64(page_size));
        if (paged.page() >= 1) {
            Result<CountryRows> r =
                read_country_rows(files, country_list_path, low_u64(paged.start()), page_size);
            if (r)
                rows = std::move(*r);
            else
                n = std::move(r).failure();
        }
    }
    if (!n) paged.layout(Whole(0), whole_u64(page_size));
    return n;
}

// One line per slot of the page: "(k) CODE Name", or empty past the last row.
void draw_rows(Screen& screen, const PagedList& paged, const CountryRows& rows) {
    const Whole slots = paged.slot_count();
    for (std::size_t k = 0; slots > whole_u64(k); ++k) {
        if (k < rows.names.size()) {
            std::string row = "(";
            row += static_cast<char>('0' + k);  // k < 10
            row += ") ";
            row += one_line(rows.codes[k]);
            row += ' ';
            row += one_line(rows.names[k]);
            screen.line(row);
        } else {
            screen.line();
        }
    }
}

}  // namespace

std::optional<std::string> country_selector(CountryForm form, Screen& screen, Files& files) {
    const bool account = form == CountryForm::Account;
    const std::string shown = country_list_path;
    PagedList paged(PagedList::PrevRule::AtOne);
    for (;;) {
        CountryRows rows;
        const Result<std::uint64_t> n = read_page(files, paged, rows);

        if (!account && (!n || *n == 0)) {
            // Nothing to choose and no way out: the player goes on without a country.
            if (n)
                screen.line("[Error] " + shown +
                            " lists no country; your country is set to Unknown");
            else
                screen.line("[Error] " + shown + " " + n.reason() +
                            "; your country is set to Unknown");
            return std::string("Unknown");
        }
        if (!n) screen.line("[Error] " + shown + " " + n.reason() + "; the list is shown empty");

        if (account)
            screen.open_with_exit("Select your country");
        else
            screen.open("Select your country");
        draw_rows(screen, paged, rows);
        screen.line();
        screen.line(paged.footer(whole_text(whole_u64(n.value_or(0)))));
        screen.line(RULE);
        const std::string line = screen.command();

        if (account && (line == "x" || line == "/")) return std::nullopt;
        if (paged.command(line, screen) != PagedList::Result::NotPaging) continue;
        if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
            std::optional<Whole> row = parse_whole(line);
            if (row && *row >= 0 && *row < whole_u64(rows.names.size())) {
                // Stored as one line of the profile: line breaks in a listed name go.
                const std::string name = profile_line(rows.names[row->get_ui()]);
                if (screen.confirm("Are you sure you want this country? ( " + one_line(name) +
                                   " ) ( Yes 1 | No 0 ) : "))
                    return name;
                continue;
            }
        }
        screen.line(invaild_input);
    }
}

}  // namespace numbrook

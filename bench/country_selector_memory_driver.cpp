// Peak memory of one country selector redraw, for bench/country_selector_memory.sh.
//   driver generate FOLDER N   writes FOLDER/data/country.json with N countries (streamed)
//   driver redraw FOLDER       one redraw of the account form on FOLDER/data/country.json;
//                              prints the peak resident size (VmHWM) before and after
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/null_console.hpp"
#include "numbrook/platform/disk_files.hpp"
#include "numbrook/records/country_list.hpp"
#include "numbrook/screens/country_selector.hpp"

namespace {

using namespace numbrook;

long vm_hwm_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

int generate(const std::string& folder, long n) {
    std::FILE* out = std::fopen((folder + "/data/country.json").c_str(), "wb");
    if (!out) return 1;
    std::fputs("[", out);
    for (long i = 0; i < n; ++i)
        std::fprintf(out, "%s{\"name\": \"Country %07ld\", \"code\": \"C%ld\"}", i ? ", " : "", i,
                     i % 1000);
    std::fputs("]", out);
    return std::fclose(out) == 0 ? 0 : 1;
}

int redraw(const std::string& folder) {
    DiskFiles files(folder);
    NullConsole console;
    Settings setting = default_settings(folder);
    Palette pal = change_col(setting);
    Screen screen{console, setting, pal};
    long before = vm_hwm_kib();
    auto got = country_selector(CountryForm::Account, screen, files);
    long after = vm_hwm_kib();
    std::cout << "VmHWM before redraw: " << before << " KiB, after: " << after
              << " KiB, growth: " << after - before << " KiB, screen bytes: " << console.bytes
              << (got ? " (unexpected choice)" : "") << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "generate" && argc == 4) return generate(argv[2], std::atol(argv[3]));
    if (mode == "redraw" && argc == 3) return redraw(argv[2]);
    std::cerr << "usage: driver generate FOLDER N | driver redraw FOLDER\n";
    return 2;
}

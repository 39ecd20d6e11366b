// An App on the real files of a temporary folder, for the tests of the program's commands.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numbrook/platform/disk_files.hpp"
#include "numbrook/program/coach_command.hpp"
#include "numbrook/program/command_line.hpp"
#include "numbrook/program/history_commands.hpp"
#include "numbrook/program/sprint_command.hpp"
#include "support/doubles.hpp"

namespace numbrook::testing {

// An App on the real files of a folder, with scripted console, clock and calendar.
struct Folder {
    TempDir dir;
    DiskFiles files{dir.path()};
    ScriptedConsole console;
    ScriptedConsole errors;
    FakeClock clock;
    FixedCalendar calendar;
    SeededRandom random;
    FakeHttps https;
    ScriptedKeys keys;
    App app{Seams{console, clock, calendar, random, files, https, keys}};

    Folder() { dir.write("data/user_data.txt", test_profile); }
    // The output of a command line's command.
    std::string command(const std::vector<std::string>& args, int expected_status = 0,
                        bool colour = false) {
        const CommandLine c = read_command_line(args);
        int status = 0;
        switch (c.request) {
            case Request::Stats:
                status = run_stats(app, c, colour, errors);
                break;
            case Request::Coach:
                status = run_coach(app, c);
                break;
            case Request::Sprint:
                status = run_sprint(app, c, Environment{.no_color = true});
                break;
            default:
                status = run_import(app, c);
                break;
        }
        EXPECT_EQ(status, expected_status);
        return console.take();
    }
};

}  // namespace numbrook::testing

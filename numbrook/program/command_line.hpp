// The command line: no arguments plays; --help and --version print a text and exit; anything
// else is a usage error.
#pragma once

#include <string>
#include <vector>

namespace numbrook {

enum class Request { Play, Help, Version, Misuse };

struct CommandLine {
    Request request = Request::Play;
    std::string text;  // printed for Help and Version (standard output), Misuse (standard error)
    int status = 0;    // the exit status when not playing: 0, or 2 for Misuse
};

// Reads the arguments after the program's name.
CommandLine read_command_line(const std::vector<std::string>& args);

}  // namespace numbrook

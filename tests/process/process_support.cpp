#include "process/process_support.hpp"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace numbrook::testing {

namespace {
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}
}  // namespace

namespace {
std::string read_and_remove(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    f.close();
    std::remove(path.c_str());
    return ss.str();
}

// Runs the program in folder with args, input on standard input, standard output to out and
// standard error to its own file when split_error, else into the output.
ProcessResult run_in(const std::string& folder, const std::vector<std::string>& args,
                     const std::string& input, bool split_error) {
    std::string in = folder + "/.stdin", out = folder + "/.stdout", err = folder + "/.stderr";
    {
        std::ofstream f(in, std::ios::binary);
        f << input;
    }
    std::string cmd = "cd " + quote(folder) + " && " + quote(NUMBROOK_BINARY);
    for (const std::string& a : args) cmd += " " + quote(a);
    cmd += " < " + quote(in) + " > " + quote(out) + (split_error ? " 2>" + quote(err) : " 2>&1");
    int rc = std::system(cmd.c_str());
    ProcessResult r;
    r.status = (rc != -1 && WIFEXITED(rc)) ? WEXITSTATUS(rc) : -1;
    r.output = read_and_remove(out);
    if (split_error) r.error = read_and_remove(err);
    std::remove(in.c_str());
    return r;
}
}  // namespace

ProcessResult run_program(const std::string& folder, const std::string& input) {
    return run_in(folder, {}, input, false);
}

ProcessResult run_program(const std::string& folder, const std::vector<std::string>& args,
                          const std::string& input) {
    return run_in(folder, args, input, true);
}

}  // namespace numbrook::testing

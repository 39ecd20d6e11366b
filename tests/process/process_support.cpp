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

ProcessResult run_program(const std::string& folder, const std::string& input) {
    std::string in = folder + "/.stdin", out = folder + "/.stdout";
    {
        std::ofstream f(in, std::ios::binary);
        f << input;
    }
    std::string cmd = "cd " + quote(folder) + " && " + quote(NUMBROOK_BINARY) + " < " + quote(in) +
                      " > " + quote(out) + " 2>&1";
    int rc = std::system(cmd.c_str());
    ProcessResult r;
    r.status = (rc != -1 && WIFEXITED(rc)) ? WEXITSTATUS(rc) : -1;
    std::ifstream f(out, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    r.output = ss.str();
    std::remove(in.c_str());
    std::remove(out.c_str());
    return r;
}

}  // namespace numbrook::testing

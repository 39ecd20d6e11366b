#include "numbrook/program/command_output.hpp"

namespace numbrook {

std::string output_error_line(const std::string& reason) {
    return "[Error] Could not write the output (" + reason + ")\n";
}

int finish_output(Console& out, Console& errors, int status) {
    out.flush();
    const std::optional<OutputFault> fault = out.output_fault();
    if (!fault) return status;
    if (fault->closed) return closed_output_status;
    errors.write(output_error_line(fault->reason));
    errors.flush();
    return 1;
}

}  // namespace numbrook

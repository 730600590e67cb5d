#pragma once

#include <string>
#include <vector>

namespace fwrule {

struct ProgramResult {
    bool started = false; // false: the program was not found or could not be run
    int exitCode = -1;    // -1 when it did not end normally
    std::string output;   // standard output and standard error together
};

// Runs a program found on PATH with its arguments as they are (never through a shell), feeds it `input` on its
// standard input and collects what it writes. A program still running after `timeoutMs` is killed.
ProgramResult runProgram(const std::vector<std::string>& argv, const std::string& input = {}, int timeoutMs = 60000);

} // namespace fwrule

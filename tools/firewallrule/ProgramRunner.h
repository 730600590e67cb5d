#pragma once

#include <string>
#include <vector>

namespace fwrule {

struct ProgramResult {
    bool started = false; // false: the program was not found or could not be run
    int exitCode = -1;    // -1 when it did not end normally
    std::string output;   // standard output and standard error together
};

// The folders a program named without a path is looked up in, in this order: the system's own, never the
// caller's PATH (this program runs as root for whoever started it). The program runs with this list as its PATH.
inline constexpr const char* kProgramFolders[] = {"/usr/local/sbin", "/usr/local/bin", "/usr/sbin",
                                                  "/usr/bin",        "/sbin",          "/bin"};

// The absolute path of a program named without one (the first executable file of kProgramFolders), the name
// itself when it holds a "/", or empty when there is none.
std::string findProgram(const std::string& name);

// Runs a program (found by findProgram) with its arguments as they are (never through a shell), feeds it `input`
// on its standard input and collects what it writes. A program still running after `timeoutMs` is killed.
ProgramResult runProgram(const std::vector<std::string>& argv, const std::string& input = {}, int timeoutMs = 60000);

} // namespace fwrule

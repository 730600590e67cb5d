#pragma once

// What the tests of the installed tree and of the Debian package share: running tools to their end, the files the
// tree must hold, its ELF files and what they need, and a search of every file for the build's folders.

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace installtest {

// The folder the tests install into: the suite's default, bound onto the staged tree where a test runs it.
inline const std::string kPrefix = "/opt/VykLxViewer";

// A setting the build hands the test (QEL_BUILD_DIR, QEL_SOURCE_DIR, ...); empty when unset.
std::string setting(const char* name);

struct Result {
    int exitCode = -1;  // -1 unless the program exited by itself
    std::string output; // standard output and error together
};
// Runs a program to its end (killed after the timeout); argv[0] is looked up in PATH.
Result run(const std::vector<std::string>& argv, std::chrono::seconds timeout = std::chrono::seconds(300));
// What a failed run said, for an assertion's message.
std::string describe(const std::vector<std::string>& argv, const Result& result);

// Paths below the prefix that every installed tree holds: programs, libraries, plug-ins where their loaders look,
// data beside the main program, and the camera API's files.
const std::vector<std::string>& suiteFiles();
// The desktop entries (their ids) of the main program and the side tools with a window.
const std::vector<std::string>& desktopEntryIds();

// Regular files below root whose content starts as an ELF file does (symbolic links are not followed).
std::vector<std::filesystem::path> elfFiles(const std::filesystem::path& root);
// The DT_NEEDED names and the run path of an ELF file, as readelf shows them.
std::vector<std::string> neededLibraries(const std::filesystem::path& elf);
std::string runPath(const std::filesystem::path& elf);
// What ldd resolves each library of the file (and of its libraries) to: a path, or "not found".
std::map<std::string, std::string> lddResolution(const std::filesystem::path& elf);

// Regular files below root that hold any of the texts, each with the first text found. In a sanitizer build, the
// sanitizer's records of the source files that each library was compiled from do not count: strings of an ELF
// file's read-only data that a relocated pointer points at and that are a source file's path, whole.
std::vector<std::string> filesHolding(const std::filesystem::path& root, const std::vector<std::string>& texts);

// A desktop entry's keys of the group [Desktop Entry].
std::map<std::string, std::string> readDesktopEntry(const std::filesystem::path& file);
// The program an Exec value starts: its first argument, unquoted and unescaped.
std::string execProgram(const std::string& execValue);

} // namespace installtest

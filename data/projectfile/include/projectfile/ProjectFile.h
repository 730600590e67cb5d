#pragma once

#include <qel/Export.h>

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A reader project as a file (".lxp"): what the project transfer exports from a reader and imports into one. The
// format is described in data/projectfile/FORMAT.md; this is its one reader and writer.
namespace projectfile {

constexpr int kVersion = 1;
constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;  // a whole file
constexpr std::size_t kMaxMemberBytes = 8u * 1024u * 1024u; // one member, unpacked
constexpr std::size_t kMaxNameBytes = 255;

struct Manifest {
    int version = kVersion;
    std::string name;  // the project's name on the reader it came from
    std::string model; // that reader's model name
    int64_t time = 0;  // when it was exported, seconds since 1970 on that reader's clock
};

struct ProjectFile {
    Manifest manifest;
    Json::Value values; // the project's parameters (an object; its members are the reader's)
};

// The file's bytes; false with a reason for anything that is not a whole file of this format (not a zip, a member
// missing or too large, JSON that does not parse, another version, a manifest without its fields).
QEL_EXPORT bool parse(const uint8_t* data, std::size_t size, ProjectFile& out, std::string& error);
QEL_EXPORT std::vector<uint8_t> serialize(const ProjectFile& file);

// Files: a read takes at most kMaxFileBytes; a write goes through a temporary file beside the target and never
// replaces an existing file.
QEL_EXPORT bool readFile(const std::string& path, ProjectFile& out, std::string& error);
QEL_EXPORT bool writeFile(const std::string& path, const ProjectFile& file, std::string& error);

} // namespace projectfile

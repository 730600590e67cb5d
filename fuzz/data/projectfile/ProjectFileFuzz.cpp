// The project file reader on any bytes: a file it takes is written again and reads back the same.

#include <projectfile/ProjectFile.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    projectfile::ProjectFile f;
    std::string error;
    if (!projectfile::parse(data, size, f, error))
        return 0;
    const std::vector<uint8_t> again = projectfile::serialize(f);
    projectfile::ProjectFile back;
    if (!projectfile::parse(again.data(), again.size(), back, error) || back.values != f.values ||
        back.manifest.name != f.manifest.name || back.manifest.time != f.manifest.time)
        std::abort();
    return 0;
}

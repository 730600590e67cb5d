// The private-profile layer's ini files (reader settings the tools keep beside them, files the user may edit):
// whatever a file holds reads without failing, and a key written into it reads back as written while the keys
// it held before keep their values.
#include <qelplatform/PrivateProfile.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string tempFile()
{
    return "/tmp/private_profile_fuzz_" + std::to_string(::getpid()) + ".ini";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = tempFile();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const char* sections[] = {"General", "Device", "", "fuzz"};
    std::string before[4];
    for (int i = 0; i < 4; ++i) {
        before[i] = qelplatform::GetPrivateProfileString(sections[i], "Key", "(missing)", path.c_str());
        qelplatform::GetPrivateProfileInt(sections[i], "Key", -7, path.c_str());
    }
    if (qelplatform::WritePrivateProfileString("FuzzWritten", "Value", "written text", path.c_str())) {
        if (qelplatform::GetPrivateProfileString("FuzzWritten", "Value", "", path.c_str()) != "written text")
            __builtin_trap();
        for (int i = 0; i < 4; ++i) {
            if (qelplatform::GetPrivateProfileString(sections[i], "Key", "(missing)", path.c_str()) != before[i])
                __builtin_trap();
        }
    }
    std::remove(path.c_str());
    return 0;
}

#pragma once

// The libraries this program names itself (its DT_NEEDED entries), read from its own dynamic section.

#include <link.h>

#include <string>
#include <vector>

extern ElfW(Dyn) _DYNAMIC[];

namespace capitest {

inline std::vector<std::string> ProgramLibraries()
{
    const char* strings = nullptr;
    for (const ElfW(Dyn)* d = _DYNAMIC; d->d_tag != DT_NULL; ++d)
        if (d->d_tag == DT_STRTAB)
            strings = reinterpret_cast<const char*>(d->d_un.d_ptr);
    std::vector<std::string> names;
    for (const ElfW(Dyn)* d = _DYNAMIC; strings && d->d_tag != DT_NULL; ++d)
        if (d->d_tag == DT_NEEDED)
            names.emplace_back(strings + d->d_un.d_val);
    return names;
}

} // namespace capitest

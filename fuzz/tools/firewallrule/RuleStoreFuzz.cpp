// The firewall helper's rule store (a JSON file in a folder an administrator may edit): any text parses or is
// refused without failing, and what parses is written in a form that parses to the same content.
#include "RuleStore.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    fwrule::StoreContent content;
    if (!fwrule::RuleStore::parse(text, content))
        return 0;
    const std::string written = fwrule::RuleStore::serialize(content);
    fwrule::StoreContent again;
    if (!fwrule::RuleStore::parse(written, again) || fwrule::RuleStore::serialize(again) != written)
        __builtin_trap();
    return 0;
}

// The firewall helper's rule store (a JSON file in a folder an administrator may edit): any text parses or is
// refused without failing; what parses is JSON by the grammar, and what is JSON in the writer's shape parses, to
// the content it spells; what parses is written in a form that is itself such a store and parses to the same
// content. The grammar and the shape are judged apart from the store's reader (JsonOracle).
#include "JsonOracle.h"
#include "RuleStore.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    jsonoracle::Value tree;
    const jsonoracle::Verdict verdict = jsonoracle::judge(text, tree);
    fwrule::StoreContent expected;
    const bool shaped = verdict == jsonoracle::Verdict::Grammatical && jsonoracle::inWriterShape(tree, expected);

    fwrule::StoreContent content;
    const bool accepted = fwrule::RuleStore::parse(text, content);
    if (accepted && verdict != jsonoracle::Verdict::Grammatical)
        __builtin_trap(); // taken although it is no JSON text
    if (shaped && (!accepted || fwrule::RuleStore::serialize(content) != fwrule::RuleStore::serialize(expected)))
        __builtin_trap(); // a store as the writer could have written it, refused or misread
    if (!accepted)
        return 0;

    const std::string written = fwrule::RuleStore::serialize(content);
    jsonoracle::Value writtenTree;
    fwrule::StoreContent writtenContent;
    if (jsonoracle::judge(written, writtenTree) != jsonoracle::Verdict::Grammatical ||
        !jsonoracle::inWriterShape(writtenTree, writtenContent))
        __builtin_trap(); // the writer left its own grammar or shape
    fwrule::StoreContent again;
    if (!fwrule::RuleStore::parse(written, again) || fwrule::RuleStore::serialize(again) != written)
        __builtin_trap();
    return 0;
}

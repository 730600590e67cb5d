/*
 * Binds each entry of the rule table to its features once, then on every update evaluates the
 * conditions against device memory and stores each outcome as 0 or 1 in that rule's register. A
 * feature with a derived rule takes its value from that register, and as conditions read feature
 * values too, update repeats when such a value flips. Outcomes stay in DeviceMemory; the engine
 * keeps only the bound conditions and the list of derived features.
 */
#include "RuleEngine.h"

#include "MemoryMap.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vykreadersim {

namespace {

// Turns the text of a condition into the number the feature holds: an entry's value, 1 or 0 for a
// boolean, else an integer in base 0, so "0x10" gives 16 and "010" gives 8. Unknown entry names
// and trailing text fail.
bool entryValue(const void* p, const std::string& text, int64_t& out)
{
    const FeatureDef& f = *static_cast<const FeatureDef*>(p);
    if (f.type == FeatureType::Enumeration) {
        for (uint32_t i = 0; i < f.entryCount; ++i) {
            if (text == f.entries[i].name) {
                out = f.entries[i].value;
                return true;
            }
        }
        return false;
    }
    if (f.type == FeatureType::Boolean && (text == "true" || text == "false")) {
        out = text == "true";
        return true;
    }
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 0);
    return end && *end == '\0';
}

} // namespace

RuleEngine::RuleEngine()
{
    m_rules.resize(kRuleCount);
    for (std::size_t k = 0; k < kRuleCount; ++k) {
        ParsedCondition parsed;
        std::string error;
        const auto byName = [](const std::string& name) -> const void* { return findFeature(name); };
        if (!parseCondition(kRules[k], parsed, error) || !m_rules[k].bind(parsed, byName, entryValue, error)) {
            // The generator checked every rule at build time; a mismatch here is a build fault.
            std::fprintf(stderr, "vykreadersim: rule '%s': %s\n", kRules[k], error.c_str());
            std::abort();
        }
    }
    for (std::size_t n = 0; n < kFeatureCount; ++n) {
        if (kFeatures[n].derivedRule >= 0)
            m_derived.push_back(&kFeatures[n]);
    }
}

// A negative number means no rule and gives false. Registers lie 4 bytes apart, so rule 5 is read
// at kRuleBase + 20.
bool RuleEngine::holds(const DeviceMemory& memory, int32_t rule)
{
    return rule >= 0 && memory.reg(memmap::kRuleBase + 4 * static_cast<uint32_t>(rule)) != 0;
}

bool RuleEngine::update(DeviceMemory& memory, uint32_t states)
{
    const auto value = [&](const void* f) { return memory.intValue(*static_cast<const FeatureDef*>(f)); };
    bool changed = false;
    // Derived values may feed other rules: a second pass settles them (the table has no longer chains).
    for (int pass = 0; pass < 3; ++pass) {
        // Only a flipped derived value asks for another pass, because the rules above were
        // evaluated with its old value.
        bool again = false;
        for (std::size_t k = 0; k < m_rules.size(); ++k) {
            const uint32_t address = memmap::kRuleBase + 4 * static_cast<uint32_t>(k);
            const uint32_t now = m_rules[k].evaluate(value, states) ? 1 : 0;
            if (memory.reg(address) != now) {
                memory.setReg(address, now);
                changed = true;
            }
        }
        for (const FeatureDef* f : m_derived) {
            const int64_t now = holds(memory, f->derivedRule) ? 1 : 0;
            if (memory.intValue(*f) != now) {
                memory.setIntValue(*f, now);
                changed = again = true;
            }
        }
        if (!again)
            break;
    }
    return changed;
}

} // namespace vykreadersim

#pragma once

#include "Condition.h"
#include "DeviceMemory.h"

#include <cstdint>
#include <vector>

namespace vykreadersim {

// The reader's feature rules: which features are available, which are locked, and the values that follow from
// others. Evaluated after every host write, command step and acquisition change; the outcome lives in the rule
// state registers (memmap::kRuleBase) that the description's pIsAvailable and pIsLocked point at, and in the
// registers of derived features. Not thread-safe: the reader calls it under its lock.
class RuleEngine {
public:
    RuleEngine();

    // Re-evaluates every rule with the memory's values and the reader's states (bits of ReaderState). True when a
    // rule state or a derived value changed.
    bool update(DeviceMemory& memory, uint32_t states);

    static bool holds(const DeviceMemory& memory, int32_t rule);

private:
    std::vector<BoundCondition> m_rules;
    std::vector<const FeatureDef*> m_derived;
};

constexpr uint32_t stateBit(ReaderState s)
{
    return 1u << static_cast<unsigned>(s);
}

} // namespace vykreadersim

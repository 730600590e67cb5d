#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The conditions of the feature table (columns available_when, locked_when, derived, and "@condition" after an
// enumeration entry), shared by the build-time generator, which checks them, and the reader, which evaluates them.
//
//   condition := term ('|' term)*
//   term      := factor ('&' factor)*
//   factor    := '!' factor | '(' condition ')' | atom
//   atom      := state | Feature | Feature '=' value | Feature '!=' value
//
// A state is a lower-case word the reader keeps itself (grabbing, focusing, tuning, switching; never and always
// are constants). Feature names start with a capital letter. A value is an entry name of an enumeration (blanks and
// dashes allowed: "C Port", "RS-232"), or a number; a bare Feature is true when its value is not zero.
namespace vykreadersim {

// One step of a condition in postfix order.
struct ConditionStep {
    enum class Op : uint8_t { State, Truthy, Equal, NotEqual, And, Or, Not };
    Op op = Op::State;
    std::string name;  // State, Truthy, Equal, NotEqual
    std::string value; // Equal, NotEqual
};

struct ParsedCondition {
    std::vector<ConditionStep> steps; // postfix
};

// Parses `text`; false with a reason for malformed text (unbalanced parentheses, missing names, stray characters).
bool parseCondition(std::string_view text, ParsedCondition& out, std::string& error);

// The reader's own states a condition may name.
enum class ReaderState : uint8_t { Grabbing, Focusing, Tuning, Switching, Never, Always, Count };
bool readerStateByName(std::string_view name, ReaderState& state);

// A condition bound to the reader's features: postfix code over resolved operands.
class BoundCondition {
public:
    struct Operand {
        const void* feature = nullptr; // opaque to this class: the resolver's feature
        int64_t value = 0;
        ReaderState state = ReaderState::Never;
    };
    // Resolves names and values; false with a reason for an unknown feature, state or entry.
    using FeatureResolver = std::function<const void*(const std::string& name)>;
    using ValueResolver = std::function<bool(const void* feature, const std::string& value, int64_t& out)>;
    bool bind(const ParsedCondition& parsed, const FeatureResolver& feature, const ValueResolver& value,
              std::string& error);

    // Evaluates with the feature values and reader states of the moment.
    using FeatureValue = std::function<int64_t(const void* feature)>;
    bool evaluate(const FeatureValue& value, uint32_t states) const;

    // The features the condition reads (to tell which conditions a write may change).
    std::vector<const void*> features() const;

private:
    struct Step {
        ConditionStep::Op op;
        Operand operand;
    };
    std::vector<Step> m_steps;
};

} // namespace vykreadersim

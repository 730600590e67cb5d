/*
 * Compiles a condition text into postfix steps, binds them to features and states, and evaluates
 * them on a small stack. The parser has one method per precedence level, each of which appends its
 * operator after its operands, so no tree is needed. Binding replaces names with resolved
 * operands, which lets an evaluation run without string lookups. The order is therefore
 * parseCondition, bind, then evaluate as often as values change.
 */
#include "Condition.h"

#include <cctype>

namespace vykreadersim {

namespace {

// Recursive descent over one text with a single read position. "A|B&!tuning" yields A, B, tuning,
// Not, And, Or: '&' binds tighter than '|' because term consumes it before condition looks for
// '|'.
class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    bool run(ParsedCondition& out, std::string& error)
    {
        // Text left after a complete condition is an error too. In that case m_error is still
        // empty and m_pos lies inside the text, so the character can be quoted.
        if (!condition(out) || (skipBlanks(), m_pos != m_text.size())) {
            error = m_error.empty() ? "unexpected '" + std::string(1, m_text[m_pos]) + "' at " + std::to_string(m_pos)
                                    : m_error;
            return false;
        }
        return true;
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
    }
    // Skips blanks but leaves the character itself unread; the caller advances past it.
    bool peek(char c)
    {
        skipBlanks();
        return m_pos < m_text.size() && m_text[m_pos] == c;
    }
    bool fail(const std::string& why)
    {
        // The first reason is kept, with a position counted from 0. The false result lets callers
        // return the failure directly.
        if (m_error.empty())
            m_error = why + " at " + std::to_string(m_pos);
        return false;
    }

    bool condition(ParsedCondition& out)
    {
        if (!term(out))
            return false;
        while (peek('|')) {
            ++m_pos;
            if (!term(out))
                return false;
            // Appended after both operands, so a chain groups from the left: "A|B|C" becomes A, B,
            // Or, C, Or.
            out.steps.push_back({ConditionStep::Op::Or, {}, {}});
        }
        return true;
    }
    bool term(ParsedCondition& out)
    {
        if (!factor(out))
            return false;
        while (peek('&')) {
            ++m_pos;
            if (!factor(out))
                return false;
            out.steps.push_back({ConditionStep::Op::And, {}, {}});
        }
        return true;
    }
    bool factor(ParsedCondition& out)
    {
        if (peek('!')) {
            ++m_pos;
            // The operand is a whole factor, so "!Mode=3" negates the comparison and "!!X" adds
            // two Not steps.
            if (!factor(out))
                return false;
            out.steps.push_back({ConditionStep::Op::Not, {}, {}});
            return true;
        }
        if (peek('(')) {
            ++m_pos;
            if (!condition(out))
                return false;
            if (!peek(')'))
                return fail("')' missing");
            ++m_pos;
            return true;
        }
        return atom(out);
    }
    bool atom(ParsedCondition& out)
    {
        skipBlanks();
        const size_t start = m_pos;
        while (m_pos < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'))
            ++m_pos;
        if (m_pos == start)
            return fail("a name expected");
        ConditionStep step;
        step.name = std::string(m_text.substr(start, m_pos - start));
        // The case of the first character alone decides between a state and a feature; whether the
        // name exists is only found out in bind.
        const bool lower = std::islower(static_cast<unsigned char>(step.name[0]));
        skipBlanks();
        ConditionStep::Op op = lower ? ConditionStep::Op::State : ConditionStep::Op::Truthy;
        if (m_pos < m_text.size() && m_text[m_pos] == '=') {
            op = ConditionStep::Op::Equal;
            ++m_pos;
        } else if (m_text.substr(m_pos, 2) == "!=") {
            op = ConditionStep::Op::NotEqual;
            m_pos += 2;
        }
        if (op == ConditionStep::Op::Equal || op == ConditionStep::Op::NotEqual) {
            if (lower)
                return fail("a state takes no value");
            skipBlanks();
            const size_t v = m_pos;
            // A value runs up to the next '&', '|' or ')', so inner blanks survive and only
            // trailing ones are cut: "Line = C Port & X" gives "C Port".
            while (m_pos < m_text.size() && m_text[m_pos] != '&' && m_text[m_pos] != '|' && m_text[m_pos] != ')')
                ++m_pos;
            std::string value(m_text.substr(v, m_pos - v));
            while (!value.empty() && value.back() == ' ')
                value.pop_back();
            if (value.empty())
                return fail("a value expected");
            step.value = value;
        }
        step.op = op;
        out.steps.push_back(std::move(step));
        return true;
    }

    std::string_view m_text;
    size_t m_pos = 0;
    std::string m_error;
};

} // namespace

bool parseCondition(std::string_view text, ParsedCondition& out, std::string& error)
{
    // Old steps are dropped first. After a failure `out` may hold the steps parsed before the
    // error.
    out.steps.clear();
    return Parser(text).run(out, error);
}

// The comparison is case-sensitive, and `state` is left unchanged for an unknown name.
bool readerStateByName(std::string_view name, ReaderState& state)
{
    static const struct {
        const char* name;
        ReaderState state;
    } kStates[] = {{"grabbing", ReaderState::Grabbing}, {"focusing", ReaderState::Focusing},
                   {"tuning", ReaderState::Tuning},     {"switching", ReaderState::Switching},
                   {"never", ReaderState::Never},       {"always", ReaderState::Always}};
    for (const auto& s : kStates) {
        if (name == s.name) {
            state = s.state;
            return true;
        }
    }
    return false;
}

bool BoundCondition::bind(const ParsedCondition& parsed, const FeatureResolver& feature, const ValueResolver& value,
                          std::string& error)
{
    // The previous condition is gone from here on, even if binding fails; the steps before the
    // failing one then remain.
    m_steps.clear();
    for (const ConditionStep& s : parsed.steps) {
        Step step{s.op, {}};
        switch (s.op) {
        case ConditionStep::Op::State:
            if (!readerStateByName(s.name, step.operand.state)) {
                error = "unknown reader state '" + s.name + "'";
                return false;
            }
            break;
        case ConditionStep::Op::Truthy:
        case ConditionStep::Op::Equal:
        case ConditionStep::Op::NotEqual:
            // A null pointer from the resolver means an unknown name. Otherwise the pointer is
            // stored as it is and handed back to the value callback in evaluate.
            step.operand.feature = feature(s.name);
            if (!step.operand.feature) {
                error = "unknown feature '" + s.name + "'";
                return false;
            }
            if (s.op != ConditionStep::Op::Truthy && !value(step.operand.feature, s.value, step.operand.value)) {
                error = "'" + s.value + "' is no value of " + s.name;
                return false;
            }
            break;
        // And, Or and Not carry no operand, so only their operation is copied.
        default:
            break;
        }
        m_steps.push_back(step);
    }
    return true;
}

// Operands push a result and operators combine the topmost ones. Both sides of And and Or have
// been computed by then, so the value callback runs for every feature step reached, without
// short-circuiting.
bool BoundCondition::evaluate(const FeatureValue& value, uint32_t states) const
{
    bool stack[64];
    int top = 0;
    for (const Step& s : m_steps) {
        switch (s.op) {
        case ConditionStep::Op::State:
            // Always and Never are decided without `states`; the other states use their enum value
            // as bit number. Focusing is 1, so states = 2 makes it true.
            stack[top++] = s.operand.state == ReaderState::Always ||
                           (s.operand.state != ReaderState::Never && (states >> static_cast<int>(s.operand.state)) & 1);
            break;
        case ConditionStep::Op::Truthy:
            stack[top++] = value(s.operand.feature) != 0;
            break;
        case ConditionStep::Op::Equal:
            stack[top++] = value(s.operand.feature) == s.operand.value;
            break;
        case ConditionStep::Op::NotEqual:
            stack[top++] = value(s.operand.feature) != s.operand.value;
            break;
        case ConditionStep::Op::And:
            // Postfix order guarantees two results on the stack here; the upper one is folded into
            // the lower.
            --top;
            stack[top - 1] = stack[top - 1] && stack[top];
            break;
        case ConditionStep::Op::Or:
            --top;
            stack[top - 1] = stack[top - 1] || stack[top];
            break;
        case ConditionStep::Op::Not:
            stack[top - 1] = !stack[top - 1];
            break;
        }
        // Checked after each step, so the next push still lands inside the array.
        if (top >= 63)
            return false; // deeper than any condition of the table
    }
    // A complete condition leaves exactly one result. A condition without steps leaves none and
    // counts as false.
    return top == 1 && stack[0];
}

// A feature named twice appears twice; states and operators have a null feature and are skipped.
std::vector<const void*> BoundCondition::features() const
{
    std::vector<const void*> out;
    for (const Step& s : m_steps) {
        if (s.operand.feature)
            out.push_back(s.operand.feature);
    }
    return out;
}

} // namespace vykreadersim

/*
 * Judges whether a text is JSON and reads the resulting tree into the store's content, so that a
 * fuzz target can hold both answers against the store's own reader. The whole text is first cut
 * into tokens, then Builder puts them together by recursive descent into a Value tree. A bad token
 * anywhere therefore gives NotGrammatical, even behind nesting that would be TooDeep.
 * inWriterShape is a second step over a finished tree: it relies on number texts having passed the
 * lexer, and on duplicate keys still being in the tree so that it can refuse them.
 */
#include "JsonOracle.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace jsonoracle {

namespace {

// The text first cut into tokens, then the tokens put together: two steps where the store's reader takes one.
struct Token {
    // The kind decides which other field counts: punctuation for Punctuation, otherwise text,
    // which holds a decoded string, a number's literal or the word itself.
    enum class Kind { Punctuation, String, Number, Word } kind;
    char punctuation = 0;
    std::string text;
};

// Each branch puts the top bits in the lead byte and six bits in each byte after it. U+20AC takes
// the third branch and becomes E2 82 AC. The caller has already refused lone surrogates and joined
// pairs.
void appendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool fourHex(const std::string& text, std::size_t at, uint32_t& unit)
{
    if (text.size() < at + 4)
        return false;
    unit = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const char c = text[i];
        const char* digits = "0123456789abcdef";
        const char lower = (c >= 'A' && c <= 'F') ? static_cast<char>(c - 'A' + 'a') : c;
        // strchr also finds the terminating NUL, so without the test a NUL byte would count as a
        // digit of value 16. The lexer's other strchr calls are guarded for the same reason.
        const char* found = lower ? std::strchr(digits, lower) : nullptr;
        if (!found)
            return false;
        unit = unit * 16 + static_cast<uint32_t>(found - digits);
    }
    return true;
}

// A string token from the quote at `at`; `at` ends after the closing quote.
bool lexString(const std::string& text, std::size_t& at, std::string& out)
{
    // The first increment steps over the opening quote; the loop's own increment expects `at` to
    // rest on the last byte of whatever was just handled.
    for (++at; at < text.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c < 0x20)
            return false;
        if (c == '"') {
            ++at;
            return true;
        }
        if (c != '\\') {
            out += static_cast<char>(c);
            continue;
        }
        if (++at == text.size())
            return false;
        // The two arrays run in parallel: the position of the escape letter in `from` is the
        // position of its byte in `to`, so 'n' at index 5 gives a line feed.
        static const char from[] = "\"\\/bfnrt";
        static const char to[] = "\"\\/\b\f\n\r\t";
        if (text[at] != 'u') {
            const char* found = text[at] ? std::strchr(from, text[at]) : nullptr;
            if (!found)
                return false;
            out += to[found - from];
            continue;
        }
        uint32_t unit = 0;
        if (!fourHex(text, at + 1, unit))
            return false;
        // This moves from the 'u' to the last hex digit, and the loop's increment then leaves it.
        at += 4;
        // A low half is valid only behind a high half, where the branch below consumes it.
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            uint32_t low = 0;
            // `at` is on a digit inside the text, so at + 1 is at most the text's size and compare
            // cannot throw.
            if (text.compare(at + 1, 2, "\\u") != 0 || !fourHex(text, at + 3, low) || low < 0xDC00 || low > 0xDFFF)
                return false;
            at += 6;
            // Each half carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, unit);
    }
    // The text ended before a closing quote.
    return false;
}

// RFC 8259's number as a small automaton over the longest run of number characters.
bool isNumber(const std::string& lexeme)
{
    enum { Start, Minus, Zero, Whole, Point, Fraction, E, ESign, Exponent, Dead } state = Start;
    for (const char c : lexeme) {
        const bool digit = c >= '0' && c <= '9';
        switch (state) {
        case Start:
            state = c == '-' ? Minus : c == '0' ? Zero : digit ? Whole : Dead;
            break;
        case Minus:
            state = c == '0' ? Zero : digit ? Whole : Dead;
            break;
        // No digit may follow a leading zero, so "01" is dead here while "0.1" and "0e1" go on.
        case Zero:
            state = c == '.' ? Point : (c == 'e' || c == 'E') ? E : Dead;
            break;
        case Whole:
            state = digit ? Whole : c == '.' ? Point : (c == 'e' || c == 'E') ? E : Dead;
            break;
        case Point:
            state = digit ? Fraction : Dead;
            break;
        case Fraction:
            state = digit ? Fraction : (c == 'e' || c == 'E') ? E : Dead;
            break;
        case E:
            state = (c == '+' || c == '-') ? ESign : digit ? Exponent : Dead;
            break;
        case ESign:
        case Exponent:
            state = digit ? Exponent : Dead;
            break;
        case Dead:
            return false;
        }
    }
    // The other states mean something is still missing: "-" stops in Minus, "1." in Point, "1e" in
    // E and "1e+" in ESign.
    return state == Zero || state == Whole || state == Fraction || state == Exponent;
}

// Tokens need no separator here: "truefalse" gives two words, and it is Builder that refuses them
// for want of a comma.
bool lex(const std::string& text, std::vector<Token>& tokens)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++at;
        } else if (c && std::strchr("{}[]:,", c)) {
            tokens.push_back({Token::Kind::Punctuation, c, {}});
            ++at;
        } else if (c == '"') {
            Token token{Token::Kind::String, 0, {}};
            if (!lexString(text, at, token.text))
                return false;
            tokens.push_back(std::move(token));
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            // The run is taken whole, so "1-2" is one lexeme that isNumber refuses, not two
            // numbers.
            const std::size_t end = text.find_first_not_of("+-.0123456789eE", at);
            Token token{Token::Kind::Number, 0,
                        text.substr(at, end == std::string::npos ? std::string::npos : end - at)};
            if (!isNumber(token.text))
                return false;
            at += token.text.size();
            tokens.push_back(std::move(token));
        } else {
            const char* words[] = {"true", "false", "null"};
            const char* word = nullptr;
            for (const char* w : words)
                if (text.compare(at, std::strlen(w), w) == 0)
                    word = w;
            if (!word)
                return false;
            tokens.push_back({Token::Kind::Word, 0, word});
            at += std::strlen(word);
        }
    }
    return true;
}

// Good for one pass over one token list: m_next only moves forward and is never reset. The tokens
// are held by reference and must outlive the builder.
class Builder {
public:
    Builder(const std::vector<Token>& tokens, int depthLimit) : m_tokens(tokens), m_depthLimit(depthLimit) {}

    Verdict whole(Value& root)
    {
        const Verdict v = value(root, 0);
        if (v != Verdict::Grammatical)
            return v;
        // Tokens left over after the first value, as in "1 2", make the text no JSON.
        return m_next == m_tokens.size() ? Verdict::Grammatical : Verdict::NotGrammatical;
    }

private:
    // Consumes the token only on a match, so callers can use it to probe for an optional comma or
    // bracket.
    bool punctuation(char c)
    {
        if (m_next < m_tokens.size() && m_tokens[m_next].kind == Token::Kind::Punctuation &&
            m_tokens[m_next].punctuation == c) {
            ++m_next;
            return true;
        }
        return false;
    }

    // Reads the value starting at m_next and leaves m_next behind it. `out` must be fresh, because
    // members and items are appended, and it may be half filled when the verdict is not
    // Grammatical.
    Verdict value(Value& out, int depth)
    {
        if (m_next == m_tokens.size())
            return Verdict::NotGrammatical;
        const Token& token = m_tokens[m_next];
        switch (token.kind) {
        case Token::Kind::String:
            out.kind = Value::Kind::String;
            out.text = token.text;
            ++m_next;
            return Verdict::Grammatical;
        case Token::Kind::Number:
            out.kind = Value::Kind::Number;
            out.text = token.text;
            ++m_next;
            return Verdict::Grammatical;
        case Token::Kind::Word:
            out.kind = token.text == "true"    ? Value::Kind::True
                       : token.text == "false" ? Value::Kind::False
                                               : Value::Kind::Null;
            ++m_next;
            return Verdict::Grammatical;
        case Token::Kind::Punctuation:
            break;
        }
        const bool object = token.punctuation == '{';
        if (!object && token.punctuation != '[')
            return Verdict::NotGrammatical;
        // Only arrays and objects count, the outermost at depth 0: a limit of 64 allows 64 nested
        // containers and refuses the 65th. This also bounds the recursion. The verdict comes
        // before the rest is read, so a container left unclosed past the limit is TooDeep as well.
        if (depth >= m_depthLimit)
            return Verdict::TooDeep;
        ++m_next;
        out.kind = object ? Value::Kind::Object : Value::Kind::Array;
        const char close = object ? '}' : ']';
        // The empty container is settled here because the loop demands an item on each pass. That
        // is also why "[1,]" fails: after the comma, value() meets the ']'.
        if (punctuation(close))
            return Verdict::Grammatical;
        do {
            Value item;
            std::string key;
            if (object) {
                if (m_next == m_tokens.size() || m_tokens[m_next].kind != Token::Kind::String)
                    return Verdict::NotGrammatical;
                key = m_tokens[m_next++].text;
                if (!punctuation(':'))
                    return Verdict::NotGrammatical;
            }
            const Verdict v = value(item, depth + 1);
            if (v != Verdict::Grammatical)
                return v;
            if (object)
                out.members.emplace_back(std::move(key), std::move(item));
            else
                out.items.push_back(std::move(item));
        } while (punctuation(','));
        return punctuation(close) ? Verdict::Grammatical : Verdict::NotGrammatical;
    }

    const std::vector<Token>& m_tokens;
    const int m_depthLimit;
    std::size_t m_next = 0;
};

// Each key at most once, each one of `known`.
bool membersKnown(const Value& object, std::initializer_list<const char*> known)
{
    for (std::size_t i = 0; i < object.members.size(); ++i) {
        bool found = false;
        for (const char* k : known)
            found = found || object.members[i].first == k;
        if (!found)
            return false;
        // A repeated key must be refused here, since find() would return the first one and hide
        // the second.
        for (std::size_t j = 0; j < i; ++j)
            if (object.members[j].first == object.members[i].first)
                return false;
    }
    return true;
}

// The pointer leads into `object` and holds only while that value lives unchanged. A null result
// means the member was left out.
const Value* find(const Value& object, const char* key)
{
    for (const auto& [name, value] : object.members)
        if (name == key)
            return &value;
    return nullptr;
}

// A missing member succeeds and leaves `out` at its default. A member of the wrong kind still
// overwrites `out`, so the caller has to drop it on false.
bool string(const Value& object, const char* key, std::string& out)
{
    const Value* v = find(object, key);
    if (!v)
        return true;
    out = v->text;
    return v->kind == Value::Kind::String;
}

bool boolean(const Value& object, const char* key, bool& out)
{
    const Value* v = find(object, key);
    if (!v)
        return true;
    out = v->kind == Value::Kind::True;
    return v->kind == Value::Kind::True || v->kind == Value::Kind::False;
}

// An integer literal (no point, no exponent) from `low` to `high`.
template <class T>
bool integer(const Value& object, const char* key, T& out, int64_t low = std::numeric_limits<T>::min(),
             int64_t high = std::numeric_limits<T>::max())
{
    const Value* v = find(object, key);
    if (!v)
        return true;
    // Twelve characters hold any 32-bit value ("-2147483648" has eleven) and keep stoll from
    // overflowing. Leading zeros cannot use up the room, as the lexer refuses them.
    if (v->kind != Value::Kind::Number || v->text.find_first_of(".eE") != std::string::npos || v->text.size() > 12)
        return false;
    const int64_t number = std::stoll(v->text);
    if (number < low || number > high)
        return false;
    out = static_cast<T>(number);
    return true;
}

// A missing key succeeds with `out` null, which callers must tell apart from an empty array.
bool arrayOfObjects(const Value& root, const char* key, const Value*& out)
{
    out = find(root, key);
    if (!out)
        return true;
    if (out->kind != Value::Kind::Array)
        return false;
    for (const Value& item : out->items)
        if (item.kind != Value::Kind::Object)
            return false;
    return true;
}

} // namespace

// NotGrammatical or TooDeep may leave `root` partly built.
Verdict judge(const std::string& text, Value& root, int depthLimit)
{
    std::vector<Token> tokens;
    if (!lex(text, tokens))
        return Verdict::NotGrammatical;
    return Builder(tokens, depthLimit).whole(root);
}

// `content` stays untouched if the top level is refused, but holds the entries read so far if a
// later entry fails. It counts only when the result is true.
bool inWriterShape(const Value& root, fwrule::StoreContent& content)
{
    const Value* rules = nullptr;
    const Value* apps = nullptr;
    const Value* applied = nullptr;
    if (root.kind != Value::Kind::Object || !membersKnown(root, {"rules", "authorizedApplications", "applied"}) ||
        !arrayOfObjects(root, "rules", rules) || !arrayOfObjects(root, "authorizedApplications", apps) ||
        !arrayOfObjects(root, "applied", applied))
        return false;
    content = fwrule::StoreContent();
    // An array left out is read as empty. The conditional yields a temporary copy, which the
    // range-for keeps alive for the whole loop.
    for (const Value& item : rules ? rules->items : std::vector<Value>()) {
        fwrule::FirewallRule rule;
        if (!membersKnown(item,
                          {"name", "description", "applicationName", "action", "enabled", "protocol", "profiles"}) ||
            !string(item, "name", rule.name) || !string(item, "description", rule.description) ||
            !string(item, "applicationName", rule.applicationName) || !integer(item, "action", rule.action) ||
            !boolean(item, "enabled", rule.enabled) || !integer(item, "protocol", rule.protocol) ||
            !integer(item, "profiles", rule.profiles))
            return false;
        content.rules.push_back(rule);
    }
    for (const Value& item : apps ? apps->items : std::vector<Value>()) {
        fwrule::AuthorizedApplication app;
        if (!membersKnown(item, {"processImageFileName", "name", "enabled"}) ||
            !string(item, "processImageFileName", app.processImageFileName) || !string(item, "name", app.name) ||
            !boolean(item, "enabled", app.enabled))
            return false;
        content.authorizedApplications.push_back(app);
    }
    for (const Value& item : applied ? applied->items : std::vector<Value>()) {
        fwrule::AppliedPort port;
        // The port is the one member that must be present: integer() accepts a missing key, so the
        // range from 1 to 65535 would otherwise go unchecked. A missing protocol keeps
        // AppliedPort's default, which the last test then judges.
        if (!membersKnown(item, {"backend", "layer", "zone", "port", "protocol", "ours"}) || !find(item, "port") ||
            !string(item, "backend", port.backend) || !string(item, "layer", port.layer) ||
            !string(item, "zone", port.zone) || !integer(item, "port", port.port, 1, 65535) ||
            !integer(item, "protocol", port.protocol) || !boolean(item, "ours", port.ours) ||
            (port.protocol != fwrule::kProtocolTcp && port.protocol != fwrule::kProtocolUdp))
            return false;
        content.applied.push_back(port);
    }
    return true;
}

} // namespace jsonoracle

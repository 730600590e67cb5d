/*
 * Checks whether a text is one complete JSON value, without building any data from it. A single
 * cursor moves forward through the bytes while value, container, string and number call each other
 * along the grammar. The first refusal is passed straight up and ends the check, so no method has
 * to restore the cursor after a failure. Bytes from 0x80 up are accepted in strings as they are;
 * their UTF-8 form is not checked.
 */
#include "JsonGrammar.h"

#include <cstddef>
#include <cstring>

namespace fwrule {

namespace {

// One pass over the bytes by the grammar's rules. A lone surrogate escape is refused as jsoncpp refuses a lone high
// half; a lone low one it would turn into bytes that are no character.
class JsonGrammar {
public:
    JsonGrammar(const std::string& text, int depthLimit) : m_text(text), m_depthLimit(depthLimit) {}

    bool holds()
    {
        space();
        if (!value(0))
            return false;
        space();
        // Anything left after the value refuses the text. For "012" the number ends after the 0,
        // the cursor stands at 1 of 3, and the answer is false.
        return m_at == m_text.size();
    }

private:
    // The byte is read as unsigned so that -1 is free to mean the end; a zero byte inside the text
    // is therefore not taken for the end.
    int peek() const { return m_at < m_text.size() ? static_cast<unsigned char>(m_text[m_at]) : -1; }

    bool take(char c)
    {
        if (peek() != static_cast<unsigned char>(c))
            return false;
        ++m_at;
        return true;
    }

    void space()
    {
        while (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')
            ++m_at;
    }

    bool digits()
    {
        const std::size_t start = m_at;
        while (peek() >= '0' && peek() <= '9')
            ++m_at;
        return m_at > start;
    }

    bool word(const char* text)
    {
        for (; *text; ++text)
            if (!take(*text))
                return false;
        return true;
    }

    bool value(int depth)
    {
        switch (peek()) {
        case '{':
            return container(depth, '}', true);
        case '[':
            return container(depth, ']', false);
        case '"':
            return string();
        case 't':
            return word("true");
        case 'f':
            return word("false");
        case 'n':
            return word("null");
        // Every other byte and the end of the text land here, and number refuses what is not a
        // digit or a minus sign. That is how an empty text fails.
        default:
            return number();
        }
    }

    bool container(int depth, char close, bool named)
    {
        // The limit bounds the recursion and thus the stack. With a limit of 2, [[1]] passes and
        // [[[1]]] is refused; with 0 only plain values pass.
        if (depth >= m_depthLimit)
            return false;
        ++m_at;
        space();
        if (take(close))
            return true;
        // After a comma another element must follow: in "[1,]" value meets the bracket and refuses
        // it, and in an object string refuses the brace.
        do {
            space();
            if (named) {
                if (!string())
                    return false;
                space();
                if (!take(':'))
                    return false;
                space();
            }
            if (!value(depth + 1))
                return false;
            space();
        } while (take(','));
        return take(close);
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?: a digit after a leading 0 is left for the caller to refuse.
    bool number()
    {
        take('-');
        if (!take('0') && !digits())
            return false;
        if (take('.') && !digits())
            return false;
        if (take('e') || take('E')) {
            if (!take('+'))
                take('-');
            if (!digits())
                return false;
        }
        return true;
    }

    bool string()
    {
        if (!take('"'))
            return false;
        for (;;) {
            const int c = peek();
            if (c < 0x20)
                return false; // a raw control character, or the end of the text
            ++m_at;
            if (c == '"')
                return true;
            if (c != '\\')
                continue;
            const int escaped = peek();
            if (escaped < 0)
                return false;
            ++m_at;
            if (escaped == 'u') {
                if (!escapedCharacter())
                    return false;
            } else if (!std::strchr("\"\\/bfnrt", escaped) || escaped == 0) {
                return false;
            }
        }
    }

    bool hexUnit(unsigned& unit)
    {
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int c = peek();
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
                return false;
            // Each digit shifts the earlier ones by four bits: "00e9" gives 0, 0, 14 and then 14 *
            // 16 + 9 = 233.
            unit = unit * 16 + static_cast<unsigned>(digit);
            ++m_at;
        }
        return true;
    }

    // What follows "\u": one character, a surrogate pair as a whole.
    bool escapedCharacter()
    {
        unsigned unit = 0;
        if (!hexUnit(unit) || (unit >= 0xDC00 && unit <= 0xDFFF))
            return false;
        if (unit < 0xD800 || unit > 0xDBFF)
            return true;
        unsigned low = 0;
        return take('\\') && take('u') && hexUnit(low) && low >= 0xDC00 && low <= 0xDFFF;
    }

    // Only a reference is kept, so the text must outlive the object; followsJsonGrammar uses the
    // object within a single statement.
    const std::string& m_text;
    const int m_depthLimit;
    std::size_t m_at = 0;
};

} // namespace

bool followsJsonGrammar(const std::string& text, int depthLimit)
{
    return JsonGrammar(text, depthLimit).holds();
}

} // namespace fwrule

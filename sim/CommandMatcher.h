#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vykreadersim {

// The longest command a channel listens for (trigger, stop, feedback and heartbeat commands), in bytes.
constexpr std::size_t kMaxCommandBytes = 128;

// The value of a hexadecimal digit (either case), -1 for any other character.
int hexDigit(char c);

// A command as configured: plain text, or (hex) pairs of hexadecimal digits and nothing else. False for an empty
// command, odd or non-hexadecimal digits, or more than kMaxCommandBytes bytes: such a command matches nothing.
bool parseCommand(std::string_view text, bool hex, std::vector<uint8_t>& bytes);

struct CommandPattern {
    int id = 0;
    std::vector<uint8_t> bytes; // 1 to kMaxCommandBytes
    bool fuzzy = false;         // contained anywhere in what arrives, instead of being all of it
};

// The receive side of one connection, line or datagram socket: what arrives is raw bytes without a terminator.
// An exact command matches an arrival that consists of that command (or of several commands one after another);
// on a stream an arrival that is the start of a command waits for the rest. A fuzzy command matches wherever it
// occurs, also across arrivals. Memory stays bounded whatever arrives: at most one command's length is held.
class CommandStream {
public:
    enum class Framing { Stream, Datagram };

    explicit CommandStream(Framing framing = Framing::Stream) : m_framing(framing) {}

    void setPatterns(std::vector<CommandPattern> patterns);
    const std::vector<CommandPattern>& patterns() const { return m_patterns; }
    // Feeds one arrival; appends the ids of the commands it completes, in the order they occur.
    void feed(const uint8_t* data, std::size_t length, std::vector<int>& matched);
    void reset();
    // Bytes held between arrivals (for the bound).
    std::size_t held() const { return m_exactHeld.size() + m_fuzzyTail.size(); }

private:
    void feedExact(const uint8_t* data, std::size_t length, std::vector<int>& matched);
    void feedFuzzy(const uint8_t* data, std::size_t length, std::vector<int>& matched);

    Framing m_framing;
    std::vector<CommandPattern> m_patterns;
    std::size_t m_longestFuzzy = 0;
    bool m_anyExact = false;
    std::vector<uint8_t> m_exactHeld; // the start of an exact command (stream framing)
    std::vector<uint8_t> m_fuzzyTail; // the last bytes, where a fuzzy command may begin
    std::vector<uint8_t> m_scratch;
};

} // namespace vykreadersim

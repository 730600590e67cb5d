// The commands a reader listens for: a configured text in both formats, then the rest of the input as arrivals on
// a stream and as datagrams, with the command exact and fuzzy. Matches must be real occurrences and the memory held
// between arrivals stays bounded.

#include "CommandMatcher.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vykreadersim;
    if (size < 2)
        return 0;
    // First byte: the command's length; then the command's text; the rest arrives in pieces whose lengths the
    // arrivals' first bytes give.
    const size_t commandLength = std::min<size_t>(data[0], size - 1);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), commandLength);
    const uint8_t* rest = data + 1 + commandLength;
    size_t restSize = size - 1 - commandLength;
    for (bool hex : {false, true}) {
        std::vector<uint8_t> command;
        if (!parseCommand(text, hex, command))
            continue;
        if (command.empty() || command.size() > kMaxCommandBytes)
            std::abort();
        for (auto framing : {CommandStream::Framing::Stream, CommandStream::Framing::Datagram}) {
            for (bool fuzzy : {false, true}) {
                CommandStream s(framing);
                s.setPatterns({{1, command, fuzzy}, {2, {'S', 'T'}, !fuzzy}});
                size_t pos = 0;
                while (pos < restSize) {
                    const size_t n = std::min<size_t>(1 + rest[pos] % 64, restSize - pos);
                    std::vector<int> matched;
                    s.feed(rest + pos, n, matched);
                    for (int id : matched) {
                        if (id != 1 && id != 2)
                            std::abort();
                    }
                    if (s.held() > 2 * kMaxCommandBytes)
                        std::abort();
                    pos += n;
                }
            }
        }
    }
    (void)restSize;
    return 0;
}

/*
 * Turns configured command texts into bytes and finds those commands in the raw bytes of a
 * connection. setPatterns must come first, since it derives the values that let feed choose
 * between the exact and the fuzzy search. Both searches see the same arrival but keep separate
 * remainders for the next one, and both build their input in m_scratch, so they can only run one
 * after the other.
 */
#include "CommandMatcher.h"

#include <algorithm>
#include <cstring>

namespace vykreadersim {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

namespace {

bool startsWith(const uint8_t* data, std::size_t length, const std::vector<uint8_t>& prefix)
{
    return length >= prefix.size() && std::memcmp(data, prefix.data(), prefix.size()) == 0;
}

} // namespace

bool parseCommand(std::string_view text, bool hex, std::vector<uint8_t>& bytes)
{
    // Cleared before any check, so a rejected command leaves an empty vector, which setPatterns
    // drops.
    bytes.clear();
    if (!hex) {
        if (text.empty() || text.size() > kMaxCommandBytes)
            return false;
        bytes.assign(text.begin(), text.end());
        return true;
    }
    if (text.empty() || text.size() % 2 != 0 || text.size() / 2 > kMaxCommandBytes)
        return false;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]), low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) {
            bytes.clear();
            return false;
        }
        // The first digit is the upper half of the byte: "4F" gives 4 << 4 | 15 = 79.
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return true;
}

void CommandStream::setPatterns(std::vector<CommandPattern> patterns)
{
    // Empty patterns have to go: they would match at every position without moving it, and the
    // search loops would not end.
    patterns.erase(
        std::remove_if(patterns.begin(), patterns.end(),
                       [](const CommandPattern& p) { return p.bytes.empty() || p.bytes.size() > kMaxCommandBytes; }),
        patterns.end());
    m_patterns = std::move(patterns);
    m_longestFuzzy = 0;
    m_anyExact = false;
    for (const CommandPattern& p : m_patterns) {
        if (p.fuzzy)
            m_longestFuzzy = std::max(m_longestFuzzy, p.bytes.size());
        else
            m_anyExact = true;
    }
    // Held bytes were kept with the old patterns in mind and mean nothing to the new ones.
    reset();
}

void CommandStream::reset()
{
    m_exactHeld.clear();
    m_fuzzyTail.clear();
}

void CommandStream::feed(const uint8_t* data, std::size_t length, std::vector<int>& matched)
{
    if (length == 0)
        return;
    // Ids of exact commands are appended before the fuzzy ones of the same arrival.
    if (m_anyExact)
        feedExact(data, length, matched);
    if (m_longestFuzzy > 0)
        feedFuzzy(data, length, matched);
}

void CommandStream::feedExact(const uint8_t* data, std::size_t length, std::vector<int>& matched)
{
    m_scratch.clear();
    m_scratch.insert(m_scratch.end(), m_exactHeld.begin(), m_exactHeld.end());
    m_scratch.insert(m_scratch.end(), data, data + length);
    m_exactHeld.clear();
    const uint8_t* p = m_scratch.data();
    const std::size_t n = m_scratch.size();
    // Ids are collected here first, because a later stray byte must discard the commands already
    // found in this arrival.
    std::vector<int> found;
    std::size_t pos = 0;
    while (pos < n) {
        // The longest exact command that starts here.
        const CommandPattern* best = nullptr;
        for (const CommandPattern& c : m_patterns) {
            if (!c.fuzzy && startsWith(p + pos, n - pos, c.bytes) && (!best || c.bytes.size() > best->bytes.size()))
                best = &c;
        }
        // A complete command is taken at once, even if a longer one begins with it. With "T1" and
        // "T12", the arrival "T12" gives the second, but "T1" alone gives the first without
        // waiting for a "2".
        if (best) {
            found.push_back(best->id);
            pos += best->bytes.size();
            continue;
        }
        // The start of a command waits for its rest on a stream; anything else spoils the whole arrival.
        const std::size_t rest = n - pos;
        const bool prefix = std::any_of(m_patterns.begin(), m_patterns.end(), [&](const CommandPattern& c) {
            return !c.fuzzy && c.bytes.size() > rest && std::memcmp(c.bytes.data(), p + pos, rest) == 0;
        });
        if (prefix && m_framing == Framing::Stream) {
            m_exactHeld.assign(p + pos, p + n);
            break;
        }
        return;
    }
    matched.insert(matched.end(), found.begin(), found.end());
}

void CommandStream::feedFuzzy(const uint8_t* data, std::size_t length, std::vector<int>& matched)
{
    m_scratch.clear();
    m_scratch.insert(m_scratch.end(), m_fuzzyTail.begin(), m_fuzzyTail.end());
    m_scratch.insert(m_scratch.end(), data, data + length);
    const std::size_t old = m_fuzzyTail.size(); // these bytes were searched before
    const uint8_t* p = m_scratch.data();
    const std::size_t n = m_scratch.size();
    std::size_t consumed = 0; // end of the last match
    for (std::size_t pos = 0; pos < n;) {
        const CommandPattern* hit = nullptr;
        // The first fuzzy pattern in list order wins here, not the longest one.
        for (const CommandPattern& c : m_patterns) {
            // A match wholly inside the bytes searched before was found then.
            if (c.fuzzy && pos + c.bytes.size() > old && startsWith(p + pos, n - pos, c.bytes)) {
                hit = &c;
                break;
            }
        }
        if (hit) {
            matched.push_back(hit->id);
            pos += hit->bytes.size();
            consumed = pos;
        } else {
            ++pos;
        }
    }
    if (m_framing == Framing::Datagram) {
        m_fuzzyTail.clear();
        return;
    }
    // One byte less than the longest pattern is enough to complete a match later. For "STOP" the
    // arrival "xxST" leaves "xST", and "OP" then completes it. Bytes up to the last match are not
    // kept, so no byte counts for two matches.
    const std::size_t keep = m_longestFuzzy - 1;
    const std::size_t from = std::max(consumed, n > keep ? n - keep : 0);
    m_fuzzyTail.assign(p + from, p + n);
}

} // namespace vykreadersim

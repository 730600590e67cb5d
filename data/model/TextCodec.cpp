/*
 * Converts wide strings to UTF-8 and back, and keeps converted copies so that callers can hold a
 * plain character pointer. narrowOf and wideOf look up the source address in one mutex-guarded
 * table, convert on the first request and return the stored text. The text is not compared again,
 * so an address whose content changes keeps its old conversion until dropKept removes the entry.
 */
#include "internal/TextCodec.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace qeldata {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Picks one to four bytes by the size of cp; 0x20AC takes the three-byte branch and becomes E2 82
// AC.
void appendUtf8(std::string& out, char32_t cp)
{
    // Surrogates and values above 0x10FFFF have no valid UTF-8 form.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

struct Kept {
    std::string narrow;
    std::wstring wide;
    // Separate flags are needed because an empty string is also a valid finished conversion.
    bool hasNarrow = false;
    bool hasWide = false;
};

std::mutex g_keptMutex;
// Rehashing does not move the elements, so returned pointers survive later insertions and end only
// when their entry is erased.
std::unordered_map<const void*, Kept> g_kept;
// Follows the table's size and changes only under the mutex, so dropKept can test it without
// locking.
std::atomic<size_t> g_keptCount{0};

} // namespace

std::string toUtf8(const wchar_t* text)
{
    std::string out;
    if (!text)
        return out;
    for (; *text; ++text) {
        // wchar_t is signed on Linux: a negative unit is no code point.
        const auto unit = static_cast<uint32_t>(*text);
        appendUtf8(out, static_cast<char32_t>(unit));
    }
    return out;
}

std::wstring fromUtf8(const char* text)
{
    std::wstring out;
    if (!text)
        return out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        const unsigned char lead = *p;
        int extra = 0;
        char32_t cp = 0;
        // Smallest value allowed for this sequence length: C0 80 decodes to 0, below 0x80, and is
        // replaced as overlong.
        char32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(static_cast<wchar_t>(lead));
            ++p;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
            minimum = 0x10000;
        } else {
            out.push_back(static_cast<wchar_t>(kReplacement));
            ++p;
            continue;
        }
        int taken = 0;
        // The terminating zero is no continuation byte, so the loop cannot run past the end of the
        // text.
        while (taken < extra && (p[1 + taken] & 0xC0) == 0x80) {
            cp = (cp << 6) | (p[1 + taken] & 0x3F);
            ++taken;
        }
        if (taken < extra) {
            // A truncated sequence: replace the lead byte and go on with the byte that broke it.
            out.push_back(static_cast<wchar_t>(kReplacement));
            // With E2 82 41, taken is 1: two bytes yield one replacement and 41 is decoded next.
            p += 1 + taken;
            continue;
        }
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = kReplacement;
        out.push_back(static_cast<wchar_t>(cp));
        p += 1 + extra;
    }
    return out;
}

const char* narrowOf(const wchar_t* owner)
{
    std::lock_guard<std::mutex> lock(g_keptMutex);
    // A null owner is an ordinary key whose text is empty.
    auto [it, inserted] = g_kept.try_emplace(owner);
    if (inserted)
        g_keptCount.fetch_add(1, std::memory_order_relaxed);
    if (!it->second.hasNarrow) {
        it->second.narrow = toUtf8(owner);
        it->second.hasNarrow = true;
    }
    return it->second.narrow.c_str();
}

const wchar_t* wideOf(const char* owner)
{
    std::lock_guard<std::mutex> lock(g_keptMutex);
    auto [it, inserted] = g_kept.try_emplace(owner);
    if (inserted)
        g_keptCount.fetch_add(1, std::memory_order_relaxed);
    // The entry may already exist through narrowOf, so inserted alone cannot decide this.
    if (!it->second.hasWide) {
        it->second.wide = fromUtf8(owner);
        it->second.hasWide = true;
    }
    return it->second.wide.c_str();
}

void dropKept(const void* owner)
{
    // Most values never convert: skip the lock unless something is kept at all.
    if (g_keptCount.load(std::memory_order_relaxed) == 0)
        return;
    std::lock_guard<std::mutex> lock(g_keptMutex);
    // Frees both strings of the entry, ending every pointer handed out for this owner.
    if (g_kept.erase(owner) != 0)
        g_keptCount.fetch_sub(1, std::memory_order_relaxed);
}

} // namespace qeldata

/*
 * Turns a count of seconds into calendar fields and those into a report name, using only integer
 * arithmetic and the caller's buffer. Neither step allocates memory or calls a library formatting
 * or time function. The name is built through BoundedWriter, whose `ok` flag decides at the end
 * between the whole name and an empty one.
 */
#include "frame/CrashReportName.h"

#include <initializer_list>

namespace {

// Appends text or a decimal number to a bounded buffer; `ok` turns false once something does not fit.
struct BoundedWriter {
    char* buffer;
    std::size_t size;
    std::size_t length = 0;
    bool ok = true;

    void put(char c)
    {
        // One byte stays reserved for the terminating zero, so a size of 10 holds 9 characters.
        if (length + 1 >= size) {
            ok = false;
            return;
        }
        buffer[length++] = c;
    }
    void put(const char* text)
    {
        while (*text)
            put(*text++);
    }
    void put(int value)
    {
        char digits[12];
        int n = 0;
        // Negating as unsigned also handles INT_MIN, whose magnitude does not fit an int.
        unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
        do {
            digits[n++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        if (value < 0)
            put('-');
        while (n)
            put(digits[--n]);
    }
};

} // namespace

CrashTime crashTimeFromEpoch(std::int64_t seconds, int millisecond)
{
    // Days to civil date (H. Hinnant's algorithm), valid far beyond any clock the program meets.
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // Division rounds toward zero, so times before 1970 need this step: -1 becomes day -1 with
    // 86399 seconds, which is 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    CrashTime time;
    time.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // The algorithm's year begins in March: mp 0 is March and mp 10 is January.
    time.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    time.hour = static_cast<int>(rest / 3600);
    time.minute = static_cast<int>(rest % 3600 / 60);
    time.second = static_cast<int>(rest % 60);
    time.millisecond = millisecond;
    return time;
}

// Numbers are not padded: 7 March, 09:05:03.007 ends the name in "3 7-9-5-3-7". A buffer that is
// too small yields an empty string and 0, never a cut name.
std::size_t formatCrashReportName(char* buffer, std::size_t size, const char* version, const CrashTime& time)
{
    if (size == 0)
        return 0;
    BoundedWriter out{buffer, size};
    out.put("Vyk Lx Viewer-");
    out.put(version);
    out.put("_x64-");
    out.put(time.month);
    out.put(' ');
    out.put(time.day);
    for (int field : {time.hour, time.minute, time.second, time.millisecond}) {
        out.put('-');
        out.put(field);
    }
    buffer[out.ok ? out.length : 0] = '\0';
    return out.ok ? out.length : 0;
}

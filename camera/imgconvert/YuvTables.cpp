#include "internal/Formats.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace qel::imgconv {
namespace {

struct Coefficients {
    double kR, kGu, kGv, kB;
};

// YUV, YCbCr, YCbCr601, YCbCr709, YCbCr2020.
constexpr Coefficients Sets[YuvSetCount] = {
    {1.370705, 0.337633, 0.698001, 1.732446}, {1.53965, 0.18314, 0.45768, 1.81418}, {1.402, 0.344136, 0.714136, 1.772},
    {1.5748, 0.187324, 0.468124, 1.8556},     {1.4746, 0.164553, 0.571353, 1.8814},
};

void fillTable(int32_t* table, double k)
{
    for (int c = 0; c < 256; ++c)
        table[c] = static_cast<int32_t>(std::trunc(k * static_cast<double>(c - 128)));
}

// The vector converters multiply in 16-bit lanes; they may only do so when a multiplier reproduces the table
// exactly, which is checked here for every entry.
bool fixedPointFor(const int32_t* table, double k, uint16_t& out)
{
    const long centre = std::lround(k * 32768.0);
    for (long delta = 0; delta <= 256; ++delta) {
        for (long m : {centre - delta, centre + delta}) {
            if (m <= 0 || m > 0xFFFF)
                continue;
            bool ok = true;
            for (int c = 0; c < 256 && ok; ++c) {
                const long d = c - 128;
                const long mag = (std::labs(d) * m) >> 15;
                ok = (d < 0 ? -mag : mag) == table[c];
            }
            if (ok) {
                out = static_cast<uint16_t>(m);
                return true;
            }
        }
    }
    return false;
}

struct Tables {
    YuvCoefficientSet sets[YuvSetCount];

    Tables()
    {
        for (int i = 0; i < YuvSetCount; ++i)
            BuildYuvTables(sets[i], Sets[i]);
    }

    static void BuildYuvTables(YuvCoefficientSet& s, const Coefficients& k)
    {
        fillTable(s.tr, k.kR);
        fillTable(s.tgu, k.kGu);
        fillTable(s.tgv, k.kGv);
        fillTable(s.tb, k.kB);
        s.exact = fixedPointFor(s.tr, k.kR, s.kR) && fixedPointFor(s.tgu, k.kGu, s.kGu) &&
                  fixedPointFor(s.tgv, k.kGv, s.kGv) && fixedPointFor(s.tb, k.kB, s.kB);
    }
};

// Built during the library's load-time initialisation, before any export can run; only read afterwards.
const Tables g_tables;

} // namespace

const YuvCoefficientSet* yuvCoefficientSets()
{
    return g_tables.sets;
}

} // namespace qel::imgconv

// Set operations on run lists, row by row over the sorted lists; nothing is rasterised.
#include "internal/QelROIDataConvert.h"

#include <algorithm>
#include <cstdint>

namespace qelconvert {

namespace {

bool runLess(const QelRun& a, const QelRun& b)
{
    // The last column takes no part in the order; the merge in normalizeRuns copes with runs that
    // start together in either order.
    return a[0] != b[0] ? a[0] < b[0] : a[1] < b[1];
}

bool isNormal(const std::vector<QelRun>& runs)
{
    for (size_t i = 0; i < runs.size(); ++i) {
        const QelRun& r = runs[i];
        if (r[1] > r[2])
            return false;
        if (i == 0)
            continue;
        const QelRun& p = runs[i - 1];
        // In a normal list, runs of one row are in order with at least one free pixel between
        // them. (0, 1, 3) followed by (0, 4, 6) fails because 3 + 1 reaches 4, while (0, 5, 6)
        // would pass. The sum is taken in 64 bits because a run may end at INT_MAX.
        if (p[0] > r[0] || (p[0] == r[0] && int64_t(p[2]) + 1 >= r[1]))
            return false;
    }
    return true;
}

// The list itself when it is normal, else a normal copy in scratch.
const std::vector<QelRun>& normal(const std::vector<QelRun>& runs, std::vector<QelRun>& scratch)
{
    // The result refers to one of the two arguments, so both must outlive it.
    if (isNormal(runs))
        return runs;
    scratch = runs;
    normalizeRuns(scratch);
    return scratch;
}

// Start (even k) or one past the end (odd k) of the k-th boundary of a row's runs beginning at base.
int64_t boundary(const std::vector<QelRun>& runs, size_t base, size_t k)
{
    // Runs 2 to 4 and 8 to 9 have the boundaries 2, 5, 8 and 10. In a normal list these rise
    // strictly, which the sweep in combineRow depends on.
    const QelRun& r = runs[base + k / 2];
    return (k & 1) ? int64_t(r[2]) + 1 : int64_t(r[1]);
}

// Appends the pixels of one row where keep(in a, in b) holds, as maximal runs. Both lists are normal.
template <class Keep>
void combineRow(int row, const std::vector<QelRun>& a, size_t ia, size_t na, const std::vector<QelRun>& b, size_t ib,
                size_t nb, Keep keep, std::vector<QelRun>& out)
{
    size_t pa = 0, pb = 0;
    bool inA = false, inB = false, on = false;
    int64_t start = 0;
    // Each boundary flips the state of its list. Subtracting 4 to 9 from 2 to 6 starts a run at 2
    // and ends it at 4, giving 2 to 3. After the last boundary both states are false, so
    // keep(false, false) must be false or the final run would never be written.
    while (pa < 2 * na || pb < 2 * nb) {
        const int64_t xa = pa < 2 * na ? boundary(a, ia, pa) : INT64_MAX;
        const int64_t xb = pb < 2 * nb ? boundary(b, ib, pb) : INT64_MAX;
        const int64_t x = std::min(xa, xb);
        // Both lists are advanced before keep is asked. In a union of 2 to 4 and 5 to 9 both flip
        // at 5, the answer stays true, and one run from 2 to 9 results instead of two.
        if (xa == x) {
            inA = !inA;
            ++pa;
        }
        if (xb == x) {
            inB = !inB;
            ++pb;
        }
        const bool now = keep(inA, inB);
        if (now == on)
            continue;
        if (now)
            start = x;
        else
            out.emplace_back(row, static_cast<int>(start), static_cast<int>(x - 1));
        on = now;
    }
}

template <class Keep> std::vector<QelRun> combine(const std::vector<QelRun>& a, const std::vector<QelRun>& b, Keep keep)
{
    std::vector<QelRun> out;
    out.reserve(std::max(a.size(), b.size()));
    // A row found in only one list needs no sweep: it is copied whole or left out, depending on
    // these two answers. The copy stays normal because the inputs are.
    const bool keepOnlyA = keep(true, false), keepOnlyB = keep(false, true);
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        // Takes the lower of the two front rows, so the output rows come out in ascending order.
        const int row = (j >= b.size() || (i < a.size() && a[i][0] <= b[j][0])) ? a[i][0] : b[j][0];
        size_t ie = i, je = j;
        while (ie < a.size() && a[ie][0] == row)
            ++ie;
        while (je < b.size() && b[je][0] == row)
            ++je;
        if (je == j) {
            if (keepOnlyA)
                out.insert(out.end(), a.begin() + static_cast<std::ptrdiff_t>(i),
                           a.begin() + static_cast<std::ptrdiff_t>(ie));
        } else if (ie == i) {
            if (keepOnlyB)
                out.insert(out.end(), b.begin() + static_cast<std::ptrdiff_t>(j),
                           b.begin() + static_cast<std::ptrdiff_t>(je));
        } else {
            combineRow(row, a, i, ie - i, b, j, je - j, keep, out);
        }
        i = ie;
        j = je;
    }
    return out;
}

template <class Keep>
long combineInto(const std::vector<QelRun>& a, const std::vector<QelRun>& b, Keep keep, std::vector<QelRun>* out)
{
    // combine finishes a new list before out is assigned, so out may be the same vector as a or b.
    std::vector<QelRun> scratchA, scratchB;
    *out = combine(normal(a, scratchA), normal(b, scratchB), keep);
    return 0;
}

const auto kOr = [](bool a, bool b) { return a || b; };

} // namespace

void normalizeRuns(std::vector<QelRun>& runs)
{
    if (isNormal(runs))
        return;
    // Empty runs go first, since the merge below assumes that each run ends no earlier than it
    // starts.
    runs.erase(std::remove_if(runs.begin(), runs.end(), [](const QelRun& r) { return r[1] > r[2]; }), runs.end());
    if (!std::is_sorted(runs.begin(), runs.end(), runLess))
        std::sort(runs.begin(), runs.end(), runLess);
    size_t kept = 0;
    // Compacts in place: kept never passes the run being read, so no unread run is overwritten.
    for (const QelRun& r : runs) {
        if (kept > 0) {
            QelRun& last = runs[kept - 1];
            if (last[0] == r[0] && int64_t(last[2]) + 1 >= r[1]) {
                // The later run may lie inside the earlier one: (0, 1, 9) followed by (0, 3, 4)
                // must still end at 9.
                last[2] = std::max(last[2], r[2]);
                continue;
            }
        }
        runs[kept++] = r;
    }
    runs.resize(kept);
}

} // namespace qelconvert

namespace QELMV {

using namespace qelconvert;

long QelROIDataConvert::RunOr(const std::vector<QelRun>& a, const std::vector<QelRun>& b, std::vector<QelRun>* out)
{
    return combineInto(a, b, kOr, out);
}

long QelROIDataConvert::RunAnd(const std::vector<QelRun>& a, const std::vector<QelRun>& b, std::vector<QelRun>* out)
{
    return combineInto(
        a, b, [](bool x, bool y) { return x && y; }, out);
}

// The only one of the four operations where the order of the inputs matters: pixels of b are taken
// out of a.
long QelROIDataConvert::RunSub(const std::vector<QelRun>& a, const std::vector<QelRun>& b, std::vector<QelRun>* out)
{
    return combineInto(
        a, b, [](bool x, bool y) { return x && !y; }, out);
}

long QelROIDataConvert::RunXor(const std::vector<QelRun>& a, const std::vector<QelRun>& b, std::vector<QelRun>* out)
{
    return combineInto(
        a, b, [](bool x, bool y) { return x != y; }, out);
}

long QelROIDataConvert::RunOr(std::vector<std::vector<QelRun>>& lists, std::vector<QelRun>* out)
{
    // Pairwise in rounds, so that every run is merged about log2(lists) times.
    std::vector<std::vector<QelRun>> round;
    round.reserve(lists.size());
    for (const auto& list : lists) {
        std::vector<QelRun> scratch;
        const std::vector<QelRun>& n = normal(list, scratch);
        // The address tells whether normal had to build a copy. That copy can be moved, while an
        // already normal list is copied so that the caller's lists stay unchanged.
        round.push_back(&n == &scratch ? std::move(scratch) : list);
    }
    while (round.size() > 1) {
        std::vector<std::vector<QelRun>> next;
        next.reserve((round.size() + 1) / 2);
        for (size_t i = 0; i + 1 < round.size(); i += 2)
            next.push_back(combine(round[i], round[i + 1], kOr));
        // With an odd number the last list goes to the next round unmerged, so five lists become
        // three, then two, then one.
        if (round.size() % 2)
            next.push_back(std::move(round.back()));
        round.swap(next);
    }
    // No lists at all give an empty result, not whatever out held before.
    if (round.empty())
        out->clear();
    else
        *out = std::move(round.front());
    return 0;
}

} // namespace QELMV

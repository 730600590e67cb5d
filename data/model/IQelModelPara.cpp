/*
 * Copies, moves and clears a parameter block in which the kind number selects the one group that
 * is carried over. Both assignments clear the target first, so no group from its former kind
 * survives.
 */
#include "qeldata/IQelModelPara.h"

#include <utility>

namespace {

// The source's kind picks the group and the callable decides between copying and moving. Kind 0 or
// a number outside 1 to 7 transfers no group.
template <class Para, class Source, class Take> void takeGroup(Para& dst, Source& src, Take take)
{
    switch (src.kind) {
    case 1:
        take(dst.k1, src.k1);
        break;
    case 2:
        take(dst.k2, src.k2);
        break;
    case 3:
        take(dst.k3, src.k3);
        break;
    case 4:
        take(dst.k4, src.k4);
        break;
    case 5:
        take(dst.k5, src.k5);
        break;
    case 6:
        take(dst.k6, src.k6);
        break;
    case 7:
        take(dst.k7, src.k7);
        break;
    default:
        break;
    }
}

} // namespace

IQelModelPara::IQelModelPara() : kind(0)
{
}

IQelModelPara::IQelModelPara(const IQelModelPara& other) : kind(other.kind)
{
    takeGroup(*this, other, [](auto& dst, const auto& src) { dst = src; });
}

IQelModelPara::~IQelModelPara() = default;

IQelModelPara& IQelModelPara::operator=(const IQelModelPara& other)
{
    // Clearing first would lose the source when both are the same block.
    if (this == &other)
        return *this;
    Clear();
    kind = other.kind;
    takeGroup(*this, other, [](auto& dst, const auto& src) { dst = src; });
    return *this;
}

IQelModelPara& IQelModelPara::operator=(IQelModelPara&& other)
{
    if (this == &other)
        return *this;
    Clear();
    // The source keeps its kind number, and its selected group is left in a moved-from state.
    kind = other.kind;
    takeGroup(*this, other, [](auto& dst, auto& src) { dst = std::move(src); });
    return *this;
}

void IQelModelPara::Clear()
{
    kind = 0;
    k1 = Kind1();
    k2 = Kind2();
    k3 = Kind3();
    k4 = Kind4();
    k5 = Kind5();
    k6 = Kind6();
    k7 = Kind7();
}

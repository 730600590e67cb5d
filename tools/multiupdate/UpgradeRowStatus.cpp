/*
 * Computes a bar's next value from its arguments alone, keeping no state.
 */
#include "UpgradeRowStatus.h"

namespace multiupdate {

int nextProgressValue(int value, int maximum, int step, int stepCount)
{
    int next = value + maximum / 20;
    const double cap = stepCount != 0 ? maximum * (static_cast<double>(step) / stepCount) : maximum;
    if (next >= cap)
        next = static_cast<int>(cap);
    // With maximum 100, step 4 of 4 caps at 100; this leaves 99.
    if (next >= maximum)
        next = maximum - 1;
    return next;
}

} // namespace multiupdate

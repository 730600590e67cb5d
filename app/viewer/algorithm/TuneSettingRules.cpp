/*
 * Supplies the feature names of the two light groups, the check state of a group title and the
 * place of a popup, each computed from its arguments alone.
 */
#include "algorithm/TuneSettingRules.h"

#include <algorithm>

namespace tunesetting {

QList<QString> barLightFeatures()
{
    return {QStringLiteral("StripeLightInfrared"), QStringLiteral("StripeLightRed"), QStringLiteral("StripeLightGreen"),
            QStringLiteral("StripeLightBlue")};
}

QList<QString> coaxialLightFeatures()
{
    return {QStringLiteral("CoaxialLightInfrared"), QStringLiteral("CoaxialLightRed"),
            QStringLiteral("CoaxialLightGreen"), QStringLiteral("CoaxialLightBlue")};
}

Qt::CheckState titleState(const QList<bool>& checked)
{
    const auto on = std::count(checked.begin(), checked.end(), true);
    // Tested first, so an empty list gives Unchecked rather than matching its size of 0.
    if (on == 0)
        return Qt::Unchecked;
    return on == checked.size() ? Qt::Checked : Qt::PartiallyChecked;
}

QPoint clampPopup(const QPoint& wanted, const QSize& size, const QRect& available)
{
    if (!available.isValid())
        return wanted;
    auto axis = [](int want, int extent, int low, int span) {
        // With low 0, span 1000 and extent 300, a wanted 900 becomes 700. An extent above the span
        // ends at low.
        return std::max(low, std::min(want, low + span - extent));
    };
    return {axis(wanted.x(), size.width(), available.left(), available.width()),
            axis(wanted.y(), size.height(), available.top(), available.height())};
}

} // namespace tunesetting

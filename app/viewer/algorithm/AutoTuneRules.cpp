/*
 * Holds the decisions behind the tune result dialogs as plain functions: they take values, return
 * values and touch neither widgets nor the reader.
 */
#include "algorithm/AutoTuneRules.h"

#include <algorithm>

namespace autotune {

// The limit must not be negative, since std::clamp needs its lower bound to be no greater than its
// upper one.
int boundedCount(int count, int limit)
{
    return std::clamp(count, 0, limit);
}

QString valueText(const std::optional<int>& value)
{
    return value ? QString::number(*value) : QStringLiteral("N/A");
}

QString gammaText(const std::optional<double>& gamma)
{
    return gamma ? QString::number(*gamma, 'g', 6) : QStringLiteral("N/A");
}

QString lightText(const LightChannel& bar, const LightChannel& coaxial, const QString& barLabel,
                  const QString& coaxialLabel)
{
    QString text;
    if (bar.enabled)
        text += barLabel + bar.color;
    if (coaxial.enabled) {
        // The line break goes in only after a bar line, so a lone coaxial line does not start with
        // an empty one.
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += coaxialLabel + coaxial.color;
    }
    return text;
}

bool lensHidesFocus(const QString& lensType)
{
    return lensType == QLatin1String("C Port") || lensType == QLatin1String("Fixed") ||
           lensType == QLatin1String("Manual");
}

// With choices 2, 0, 1 and three groups, row 1 is offered only 3, while row 0 is offered 2 and 3.
// Choice 0 never blocks anything because groups start at 1. A row outside the list has own choice
// 0.
QList<int> offeredGroups(const QList<int>& choices, int row, int groupCount)
{
    const int own = choices.value(row);
    QList<int> offered;
    for (int group = 1; group <= groupCount; ++group) {
        bool taken = false;
        for (int other = 0; other < choices.size(); ++other)
            taken = taken || (other != row && choices[other] == group);
        if (!taken || group == own)
            offered << group;
    }
    return offered;
}

QList<QPair<QString, int>> saveWrites(const QList<int>& choices)
{
    QList<QPair<QString, int>> writes;
    for (int row = 0; row < choices.size(); ++row)
        writes << qMakePair(QStringLiteral("ParamGroupResult%1").arg(row + 1), choices[row]);
    return writes;
}

} // namespace autotune

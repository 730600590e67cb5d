/*
 * Quotes values as single shell words and joins them into an append command.
 */
#include "ShellCommand.h"

namespace multiupdate {

QString shellQuote(const QString& value)
{
    QString quoted = value;
    // So it's ends up as 'it'\''s' once wrapped.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString appendLineCommand(const QString& line, const QString& file)
{
    return QStringLiteral("printf '%s\\n' ") + shellQuote(line) + QStringLiteral(" >> ") + shellQuote(file);
}

} // namespace multiupdate

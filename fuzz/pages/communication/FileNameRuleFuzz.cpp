// The FTP file-name rule over any text: the preview never fails and keeps every character outside the tokens,
// and a rule that the check lets through holds no control character, separator or reserved character outside
// its tokens, fits 1023 bytes, and previews into a name without any of them either.
#include "PageRules.h"

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool unsafe(QChar c)
{
    const ushort u = c.unicode();
    return u < 0x20 || u == 0x7F || u == '/' || u == '\\' || QStringLiteral("<>:\"|?*").contains(c);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString rule = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const QDateTime clock(QDate(2024, 3, 5), QTime(14, 7, 9, 42));
    const QString preview = commpage::fileNamePreview(rule, clock);

    QString rest = rule;
    for (const QString& token : commpage::fileNameTokens())
        rest.remove(token);
    // Text around the tokens reaches the preview as it stands: without tokens, the preview is the rule.
    if (rest == rule)
        require(preview == rule);

    if (commpage::checkNameRule(rule) == commpage::RuleProblem::None) {
        require(rule.toUtf8().size() <= commpage::kMaxRuleBytes);
        for (const QChar c : rest)
            require(!unsafe(c));
        for (const QChar c : preview)
            require(!unsafe(c));
    }
    return 0;
}

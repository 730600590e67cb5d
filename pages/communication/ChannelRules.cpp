/*
 * These are pure decisions over strings and flags: nothing here touches the reader or a widget, so
 * a page passes in what it has read and acts on the answer. formatCheckFor builds on
 * outputFormatIndex, and the rest stand alone.
 */
#include "ChannelRules.h"

namespace commpage {

int outputFormatIndex(const QString& value)
{
    int start = value.size();
    while (start > 0 && value.at(start - 1).unicode() >= '0' && value.at(start - 1).unicode() <= '9')
        --start;
    const int digits = value.size() - start;
    if (digits == 0)
        return -1;
    // Leading zeros aside, more than one digit is a number beyond 8.
    int first = start;
    // Stops at the last character, so a number of zeros alone keeps one digit. "Format 003" leaves
    // "3" and gives index 2, while "Format 10" leaves two digits and gives -1.
    while (first < value.size() - 1 && value.at(first) == QLatin1Char('0'))
        ++first;
    if (value.size() - first > 1)
        return -1;
    const int number = value.at(first).unicode() - '0';
    return number >= 1 && number <= 8 ? number - 1 : -1;
}

FormatCheck formatCheckFor(const QString& current, const std::vector<bool>& formatVisible)
{
    if (formatVisible.size() != 8 || !formatVisible[0])
        return FormatCheck::Keep;
    const int index = outputFormatIndex(current);
    // The -1 has to be caught before the cast, which would turn it into a huge index.
    if (index < 0 || formatVisible[std::size_t(index)])
        return FormatCheck::Keep;
    return FormatCheck::ResetToFirst;
}

int nextHiddenInstance(const QVector<bool>& hidden)
{
    return hidden.indexOf(true);
}

bool choiceIsFirst(const QString& value, const QString& firstEntry)
{
    return value == firstEntry;
}

QString instanceFeature(const QString& pattern, int number)
{
    QString name = pattern;
    return name.replace(QLatin1String("%1"), QString::number(number));
}

} // namespace commpage

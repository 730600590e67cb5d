/*
 * Turns text fetched from a reader into plain values for the upgrade checks. The parsers are
 * independent of each other and keep no state. None of them reports an error separately: trouble
 * shows only as an empty, zero or false result, so the caller has to test the values before
 * relying on them.
 */
#include "ReaderFacts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>

namespace multiupdate {

MachineConfiguration parseMachineConfiguration(const QString& xml)
{
    // The whole text must be well-formed; the values are the first project_name and cpu directly below the root
    // element, when that is ConfigurationInfo.
    MachineConfiguration config;
    QString project, cpu;
    bool haveProject = false, haveCpu = false, rootMatches = false;
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    int depth = 0;
    // Reads on to the end even when both values are found, because an error further down must
    // still void the result.
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1) {
                rootMatches = reader.name() == QLatin1String("ConfigurationInfo");
            } else if (depth == 2 && rootMatches) {
                const QString value = reader.attributes().value(QLatin1String("value")).toString();
                // The first element wins even without a value attribute: it then gives an empty
                // text and a later duplicate is ignored.
                if (!haveProject && reader.name() == QLatin1String("project_name")) {
                    haveProject = true;
                    project = value;
                } else if (!haveCpu && reader.name() == QLatin1String("cpu")) {
                    haveCpu = true;
                    cpu = value;
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    // Values reach config only after an error-free pass, so a text cut off halfway yields no
    // partial values.
    if (reader.hasError())
        return config;
    config.parsed = true;
    config.projectName = project;
    config.cpu = cpu;
    return config;
}

namespace {

ImageSizeMember sizeMember(const QJsonObject& object, const QString& name)
{
    ImageSizeMember member;
    const auto it = object.constFind(name);
    if (it == object.constEnd())
        return member;
    member.present = true;
    const QJsonValue value = it.value();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The range is tested before the cast, since casting an out-of-range double to int is
        // undefined. 3040.5 and 3e9 both leave 0.
        if (std::isfinite(number) && std::floor(number) == number && number >= std::numeric_limits<int>::min() &&
            number <= std::numeric_limits<int>::max())
            member.wholeValue = static_cast<int>(number);
    }
    // toString() is empty for anything but a JSON string, so the number 3040 becomes "3040" below.
    // The string "3040" keeps its text but leaves wholeValue at 0.
    member.text = value.toString();
    if (member.text.isEmpty())
        member.text = QString::number(member.wholeValue);
    return member;
}

} // namespace

FactoryConfiguration parseFactoryConfiguration(const QString& json)
{
    // Malformed JSON or a top-level array gives an empty object here, so both members come out as
    // not present.
    const QJsonObject object = QJsonDocument::fromJson(json.toUtf8()).object();
    FactoryConfiguration config;
    config.height = sizeMember(object, QStringLiteral("ImageHigh"));
    config.width = sizeMember(object, QStringLiteral("ImageWidth"));
    return config;
}

float parseEmmcSize(const QString& text)
{
    bool ok = false;
    const float size = text.trimmed().toFloat(&ok);
    // toFloat() can accept "inf" and "nan" as numbers; the finite test turns them into 0 as well.
    return ok && std::isfinite(size) ? size : 0.0f;
}

bool isRealtimeKernel(const QString& versionLine)
{
    return versionLine.contains(QLatin1String("-rt")) && versionLine.contains(QLatin1String("RT"));
}

} // namespace multiupdate

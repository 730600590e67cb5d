/*
 * Turns two small XML texts, rooted at csvInfo and csvData, into records. Each parse function
 * resets its record and hands readRoot a callback, which readRoot calls for the first child of
 * each name; readList fills the list fields. All of them advance one shared reader, so whoever is
 * given an element must leave the reader on that element's end tag, or readRoot would take the
 * wrong tag for the root's end. A false result can leave a record partly filled.
 */
#include "CsvElementParser.h"

#include <QSet>
#include <QXmlStreamReader>

#include <functional>

namespace csvhost {

namespace {

// A missing attribute gives an empty text, the same as an empty one.
QString valueOf(const QXmlStreamReader& xml)
{
    return xml.attributes().value(QLatin1String("value")).toString();
}

// Reads a list element whose start tag was just read, up to and including its end tag.
void readList(QXmlStreamReader& xml, QStringList& list)
{
    QString text; // a run of character data is one node
    // Text between elements counts as an entry with an empty value, while mere indentation adds
    // nothing: an element of value 1, then "x", then an element of value 2 gives "1", "", "2".
    auto endText = [&] {
        if (!text.trimmed().isEmpty())
            list << QString();
        text.clear();
    };
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            endText();
            list << valueOf(xml);
            // Moves to the entry's end tag, so nested elements add nothing and the next end tag
            // seen here is the list's own.
            xml.skipCurrentElement();
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            text += xml.text();
            break;
        // A comment is an entry too and splits the text around it: "x", a comment and "y" give
        // three empty entries.
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            endText();
            list << QString();
            break;
        case QXmlStreamReader::EndElement:
            endText();
            return;
        default:
            break;
        }
    }
}

// Reads the document's root element, which must be named `root`, and hands each first child of a name to `child`
// (which reads or skips it). True when the root was read to its end without error.
bool readRoot(const QString& text, const QString& root, const std::function<void(QXmlStreamReader&)>& child)
{
    QXmlStreamReader xml(text);
    // With this off, a prefix that was never declared is not an error.
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::DTD)
            return false;
        if (token == QXmlStreamReader::StartElement)
            break;
    }
    // Also the way out for empty or broken text, where the loop ends without a start tag.
    if (!xml.isStartElement() || xml.name() != root)
        return false;
    QSet<QString> seen;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // Children are consumed with their end tags, so this one is the root's. What follows the
        // root is not read.
        if (token == QXmlStreamReader::EndElement)
            return !xml.hasError();
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        // The first of a name wins: a second SN element is passed over with all its content.
        if (seen.contains(name)) {
            xml.skipCurrentElement();
            continue;
        }
        seen.insert(name);
        child(xml);
    }
    // Reached when the text breaks off or is malformed inside the root, perhaps after some
    // children were already stored.
    return false;
}

} // namespace

// Leaves IP and clientId of the record as they were.
bool parseCsvInfo(const QString& text, CsvClientConfig& record)
{
    CsvParameter& p = record.csvParameter;
    record.SN.clear();
    p = CsvParameter();
    // The default name "result" is for a record without a csvInfo; here a missing csvFileName has
    // to show as empty.
    p.csvFileName.clear();
    return readRoot(text, QStringLiteral("csvInfo"), [&](QXmlStreamReader& xml) {
        const QStringRef name = xml.name();
        if (name == QLatin1String("KeyName")) {
            readList(xml, p.KeyName);
            return;
        }
        if (name == QLatin1String("SendText")) {
            readList(xml, p.SendText);
            return;
        }
        // Read before the skip below, which moves the reader off this element's attributes. The
        // flags go through toInt, so "2" is true, while "true" is no number and gives false.
        const QString value = valueOf(xml);
        if (name == QLatin1String("SN"))
            record.SN = value;
        else if (name == QLatin1String("Status"))
            p.Status = value.toInt() != 0;
        else if (name == QLatin1String("csvFilePath"))
            p.csvFilePath = value;
        else if (name == QLatin1String("Isdate"))
            p.Isdate = value.toInt() != 0;
        else if (name == QLatin1String("csvFileName"))
            p.csvFileName = value;
        else if (name == QLatin1String("SendCondition"))
            p.SendCondition = value;
        xml.skipCurrentElement();
    });
}

// The two lists are read independently, and their lengths are not compared.
bool parseCsvData(const QString& text, CsvRecord& record)
{
    record = CsvRecord();
    return readRoot(text, QStringLiteral("csvData"), [&](QXmlStreamReader& xml) {
        if (xml.name() == QLatin1String("KeyName"))
            readList(xml, record.KeyName);
        else if (xml.name() == QLatin1String("SendText"))
            readList(xml, record.SendText);
        else
            xml.skipCurrentElement();
    });
}

} // namespace csvhost

// Every feature the communication page reads or writes, against the virtual reader's GenICam description: the
// name as the reader spells it, the node type wherever the page relies on one, and a Chinese text for every entry
// word of its choices.
#include "ChannelRules.h"
#include "ChannelDefinition.h"

#include <vykreadersim/VirtualReader.h>

#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace commpage;

namespace {

// Feature name -> element of its node ("Integer", "Boolean", "Enumeration", "StringReg", ...), and the entries of
// each enumeration.
struct Description {
    QMap<QString, QString> kinds;
    QMap<QString, QStringList> entries;
};

Description describe()
{
    Description d;
    QXmlStreamReader xml(QByteArray::fromStdString(vykreadersim::VirtualReader::genicamXml()));
    QString enumeration;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("Enumeration"))
            enumeration.clear();
        if (!xml.isStartElement())
            continue;
        const QString name = xml.attributes().value(QLatin1String("Name")).toString();
        if (xml.name() == QLatin1String("EnumEntry")) {
            d.entries[enumeration] << name;
            continue;
        }
        if (xml.name() == QLatin1String("Enumeration"))
            enumeration = name;
        if (!name.isEmpty())
            d.kinds.insert(name, xml.name().toString());
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return d;
}

QString kindOf(RowRole role)
{
    switch (role) {
    case RowRole::OutputFormat:
    case RowRole::CommandFormat:
        return QStringLiteral("Enumeration");
    case RowRole::Address:
    case RowRole::StationName:
    case RowRole::Url:
    case RowRole::Command:
        return QStringLiteral("StringReg");
    case RowRole::Plain:
        break;
    }
    return QString();
}

} // namespace

TEST(CommPageFeatures, EveryFeatureOfTheChannelBlocksIsTheReadersOwn)
{
    const Description reader = describe();
    ASSERT_GT(reader.kinds.size(), 100);
    const QStringList formats = {"Format 1", "Format 2", "Format 3", "Format 4",
                                 "Format 5", "Format 6", "Format 7", "Format 8"};
    for (const ChannelDefinition* definition : outputChannels()) {
        SCOPED_TRACE(definition->context);
        const QList<int> numbers = definition->enableFeature ? QList<int>{1, 2, 3, 4, 5} : QList<int>{0};
        for (int n : numbers) {
            if (definition->enableFeature) {
                EXPECT_EQ(reader.kinds.value(instanceFeature(definition->enableFeature, n)), "Boolean") << n;
            }
            for (const RowDefinition& row : definition->rows) {
                const QString name = instanceFeature(row.feature, n);
                ASSERT_TRUE(reader.kinds.contains(name)) << name.toStdString();
                const QString expected = kindOf(row.role);
                if (!expected.isEmpty()) {
                    EXPECT_EQ(reader.kinds.value(name), expected) << name.toStdString();
                }
                if (row.role == RowRole::OutputFormat) {
                    EXPECT_EQ(reader.entries.value(name), formats) << name.toStdString();
                }
                if (row.role == RowRole::CommandFormat) {
                    EXPECT_TRUE(reader.entries.value(name).contains("Hex")) << name.toStdString();
                }
            }
        }
        if (definition->choice) {
            const QString feature = QString::fromUtf8(definition->choice->feature);
            EXPECT_EQ(reader.kinds.value(feature), "Enumeration");
            EXPECT_EQ(reader.entries.value(feature),
                      QStringList({definition->choice->first, definition->choice->second}));
        }
    }
}

// Every entry the reader offers for the page's choices that is a word (not a number, an acronym such as "NG" or
// "TCP", or a media type) shows in Chinese: the catalogues of both Chinese languages hold a text for it in the
// rows' context, so no combo box of the page is left in English.
TEST(CommPageFeatures, EveryEntryWordOfThePagesChoicesHasItsChineseTexts)
{
    const Description reader = describe();
    QStringList features = {"FtpImageFormat", "FtpSendCondition", "FtpImageStorageStrategy", "CSVOutputStrategy"};
    for (const ChannelDefinition* definition : outputChannels()) {
        for (const RowDefinition& row : definition->rows) {
            const QString name = instanceFeature(row.feature, definition->enableFeature ? 1 : 0);
            if (reader.kinds.value(name) == QLatin1String("Enumeration"))
                features << name;
        }
    }
    static const QRegularExpression word(QStringLiteral("^[^/]*[a-z][^/]*$"));
    for (const char* language : {"zh_CN", "zh_Hans"}) {
        QTranslator catalogue;
        ASSERT_TRUE(catalogue.load(QStringLiteral("LxCommunicationConfigWdg_%1.qm").arg(QLatin1String(language)),
                                   qEnvironmentVariable("QEL_BIN_DIR") + QStringLiteral("/translations")))
            << language;
        for (const QString& feature : features) {
            ASSERT_TRUE(reader.entries.contains(feature)) << feature.toStdString();
            for (const QString& entry : reader.entries.value(feature)) {
                if (!word.match(entry).hasMatch())
                    continue;
                EXPECT_FALSE(catalogue.translate("ParamPageWidgetItem", entry.toUtf8().constData()).isEmpty())
                    << language << ": " << feature.toStdString() << " = " << entry.toStdString();
            }
        }
    }
}

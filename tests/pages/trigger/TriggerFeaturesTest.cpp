// The trigger page's feature names against the virtual reader's GenICam description: every name the page shows or
// writes is a node of the reader with the type the page relies on, spelled as the reader spells it; the only ones
// missing are the stop side's command formats that the reader leaves to the trigger side.
#include "TriggerFeatures.h"

#include "FeatureDefs.h"

#include <QMap>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace triggerpage;

namespace {

// Feature name -> element of its node ("Integer", "Enumeration", "StringReg", ...).
QMap<QString, QString> describedNodes()
{
    QMap<QString, QString> nodes;
    const std::string_view xml = vykreadersim::readerXml();
    QXmlStreamReader reader(QByteArray(xml.data(), int(xml.size())));
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.attributes().hasAttribute("Name"))
            nodes.insert(reader.attributes().value("Name").toString(), reader.name().toString());
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return nodes;
}

} // namespace

TEST(TriggerFeatures, EveryRowNamesANodeOfTheReaderWithTheTypeThePageReliesOn)
{
    const QMap<QString, QString> nodes = describedNodes();
    ASSERT_FALSE(nodes.isEmpty());
    // Types the page's own logic depends on; the other rows take whatever editor the reader's type asks for.
    const QMap<QString, QString> relied = {
        {"InputTriggerMode", "Enumeration"},
        {"InputTriggerSource", "Enumeration"},
        {"InputSoftwareTrigger", "Command"},
        {"TriggerTcpServerCMDFormat", "Enumeration"},
        {"TriggerTcpClientCMDFormat", "Enumeration"},
        {"TriggerUdpCMDFormat", "Enumeration"},
        {"TriggerSerialPortCMDFormat", "Enumeration"},
        {"TriggerTcpServerStartCMD", "StringReg"},
        {"TriggerTcpServerStorageImageCMD", "StringReg"},
        {"TriggerTcpClientStartCMD", "StringReg"},
        {"TriggerTcpClientHeartbeatCMD", "StringReg"},
        {"TriggerUdpStartCMD", "StringReg"},
        {"TriggerSerialPortStartCMD", "StringReg"},
        {"TriggerTcpClientServerIp", "StringReg"},
        {"TriggerTcpServerCMDFuzzyMatching", "Boolean"},
        {"TriggerTcpClientCMDFuzzyMatch", "Boolean"},
    };
    const QSet<QString> editable = {"Integer", "Float", "Boolean", "Enumeration", "StringReg", "Command"};

    QStringList features;
    for (const RowDef& row : kGeneralRows)
        features << row.feature;
    for (const RowDef& row : kSectionRows)
        features << row.feature;
    QMap<QString, QString> stopRelied;
    for (int k = 1; k <= kStopConditions; ++k) {
        for (const RowDef& row : kStopRows)
            features << stopFeature(row.feature, k);
        stopRelied.insert(stopFeature("TriggerStopConfig%1Condtion", k), "Enumeration");
        stopRelied.insert(stopFeature("TriggerStopConfig%1TcpServerStopCMD", k), "StringReg");
        stopRelied.insert(stopFeature("TriggerStopConfig%1TcpClientStopCMD", k), "StringReg");
        stopRelied.insert(stopFeature("TriggerStopConfig%1UdpStopCMD", k), "StringReg");
        stopRelied.insert(stopFeature("TriggerStopConfig%1SerialPortStopCMD", k), "StringReg");
        stopRelied.insert(stopFeature("TriggerStopConfig%1TcpClientServerIp", k), "StringReg");
        stopRelied.insert(stopFeature("TriggerStopConfig%1TcpServerCMDFuzzyMatching", k), "Boolean");
        if (k >= 2) {
            features << stopFeature("TriggerStopConfig%1Enable", k);
            stopRelied.insert(stopFeature("TriggerStopConfig%1Enable", k), "Boolean");
        }
    }
    EXPECT_EQ(features.size(), 35 + 5 * 26 + 4);

    QStringList missing;
    for (const QString& feature : features) {
        SCOPED_TRACE(feature.toStdString());
        if (!nodes.contains(feature)) {
            missing << feature;
            continue;
        }
        const QString type = nodes.value(feature);
        EXPECT_TRUE(editable.contains(type)) << type.toStdString();
        if (relied.contains(feature)) {
            EXPECT_EQ(type, relied.value(feature));
        }
        if (stopRelied.contains(feature)) {
            EXPECT_EQ(type, stopRelied.value(feature));
        }
    }
    QStringList expectedMissing;
    for (int k = 1; k <= kStopConditions; ++k)
        for (CommandChannel channel : {CommandChannel::Udp, CommandChannel::SerialPort})
            expectedMissing << stopFormatFeature(channel, k);
    missing.sort();
    expectedMissing.sort();
    EXPECT_EQ(missing, expectedMissing) << "stop command formats the reader leaves to the trigger side, and no other";
    // Those fall back to formats the reader has.
    for (CommandChannel channel : kCommandChannels)
        EXPECT_EQ(nodes.value(triggerFormatFeature(channel)), "Enumeration");
    EXPECT_FALSE(nodes.contains("TriggerStopConfig1Enable")) << "condition 1 is always on";
}

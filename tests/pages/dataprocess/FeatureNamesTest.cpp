// Every reader feature the data-processing page reads or writes, as its calls name them, against the GenICam
// description the virtual reader serves: the name exists there, as a node of the type the page's call expects. The
// page is driven over an in-memory reader through its bind, every format in the editor, an add, a delete with its
// channel scan, a saved format and a saved expression, so the names come from the code that uses them.

#include "DataProcessTestSupport.h"

#include "FormatEditInterface.h"
#include "FormatEditWidget.h"
#include "LxDataProcessWidget.h"
#include "RegularExpressInterface.h"
#include "RegularExpressWidget.h"
#include "SubDataFormatWidget.h"

#include <vykreadersim/VirtualReader.h>

#include <QMap>
#include <QPlainTextEdit>
#include <QSet>
#include <QXmlStreamReader>

namespace {

// Node element of each named node of the description.
QMap<QString, QString> describedNodes()
{
    QMap<QString, QString> nodes;
    QXmlStreamReader xml(QByteArray::fromStdString(vykreadersim::VirtualReader::genicamXml()));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.attributes().hasAttribute(QStringLiteral("Name")))
            nodes.insert(xml.attributes().value(QStringLiteral("Name")).toString(), xml.name().toString());
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return nodes;
}

// The node elements a call of the device manager fits.
QStringList elementsFor(const QString& op)
{
    if (op.endsWith(QLatin1String("Int")))
        return {QStringLiteral("Integer"), QStringLiteral("IntReg")};
    if (op.endsWith(QLatin1String("Bool")))
        return {QStringLiteral("Boolean")};
    if (op.endsWith(QLatin1String("Enum")))
        return {QStringLiteral("Enumeration")};
    if (op.endsWith(QLatin1String("String")))
        return {QStringLiteral("StringReg"), QStringLiteral("String")};
    return {}; // access modes: any node
}

using FeatureNames = dptest::ReaderTest;

TEST_F(FeatureNames, EveryFeatureThePageUsesIsInTheReadersDescriptionWithItsType)
{
    LxDataProcessWidget page;
    page.setIDevice(device);
    FormatEditInterface* editor = page.formatEditInterface();
    for (int format = 1; format <= 8; ++format) {
        editor->setFormatContent(QStringLiteral("<Code*String>"));
        editor->setFormatIndex(format);
        emit editor->editor()->findChild<QPushButton*>(QStringLiteral("pushButtonA"))->clicked();
    }
    auto* formats = page.findChild<SubDataFormatWidget*>();
    formats->add_format_clicked();
    formats->formatUsageText(2);
    emit formats->findChild<QPushButton*>(QStringLiteral("pushButton_4"))->clicked();
    RegularExpressWidget* expression = page.regularExpressInterface()->contentWidget();
    expression->findChild<QPlainTextEdit*>()->setPlainText(QStringLiteral("^A$"));
    emit expression->findChild<QPushButton*>(QStringLiteral("pushButtonB_2"))->clicked();
    ASSERT_TRUE(QTest::qWaitFor([expression] { return !expression->isChecking(); }, 10000));
    EXPECT_EQ(reader->value(QStringLiteral("FilterStringRegularExpressContent")).toString(), QStringLiteral("^A$"));

    const QMap<QString, QString> nodes = describedNodes();
    ASSERT_GT(nodes.size(), 100);
    QSet<QString> checked;
    for (const qeltest::InMemoryReader::Call& call : reader->calls()) {
        if (call.name.isEmpty())
            continue;
        checked << call.name;
        ASSERT_TRUE(nodes.contains(call.name)) << call.name.toStdString() << " is not in the reader's description";
        const QStringList fits = elementsFor(call.op);
        if (!fits.isEmpty()) {
            EXPECT_TRUE(fits.contains(nodes.value(call.name)))
                << call.name.toStdString() << ": " << call.op.toStdString() << " on a "
                << nodes.value(call.name).toStdString();
        }
    }
    // The blocks' and dialogs' features: 8 x 8 of the formats, 46 of the channels, the filters and the output.
    EXPECT_GE(checked.size(), 140);
}

} // namespace

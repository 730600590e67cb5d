// param_rows_trigger: the trigger page against a virtual reader through the camera API library and the core. One
// action, timed beside a loop of exactly the core calls it makes as plain calls, in the same run:
//   source change  the trigger source chosen in its row, under "Hold" with all five stop conditions on and their
//                  block open: the write, the re-read of the 35 trigger rows (access mode, and the value of each row
//                  the reader offers), the command formats of the sections shown, the mode and source for the
//                  section titles, then each stop condition's 26 rows and its stop command's format.
// The source alternates between "TcpServer" and "Udp", so each change brings other rows. Prints the core calls of
// one change, the GigE Vision control commands the page and the loop sent, and the medians of both with their
// ratio. --delay-ms makes the reader answer every control command that much later, as a real link would.
//
//   tests/support/netns-run.sh -- build/default/bin/param_rows_trigger [--repeats N] [--delay-ms D]

#include "LxTriggerConfigWidgetImpl.h"
#include "TriggerConfigWdgImpl.h"
#include "TriggerFeatures.h"
#include "TriggerStopConfigContainerWdg.h"
#include "TriggerStopConfigWdg.h"

#include <LxTriggerConfigWdg/LxTriggerConfigWdg.h>
#include <paramrows/ParamPageWidgetItem.h>

#include <LxCommonGUI/LxBlockWidget.h>
#include <vykreadersim/VirtualReader.h>

#include "../support/BenchReader.h"
#include "RowReads.h"

#include <QApplication>
#include <QComboBox>

#include <cstdio>
#include <vector>

using namespace triggerpage;

namespace {

struct Row {
    QString feature;
    int type;
};

QList<Row> rowsOf(const QList<ParamPageWidgetItem*>& items)
{
    QList<Row> rows;
    for (const ParamPageWidgetItem* item : items)
        rows.append({item->featureName(), item->nodeType()});
    return rows;
}

QList<ParamPageWidgetItem*> itemsOf(const ParamPageWidget& page)
{
    QList<ParamPageWidgetItem*> items;
    for (QWidget* widget : page.items())
        if (auto* item = qobject_cast<ParamPageWidgetItem*>(widget))
            items.append(item);
    return items;
}

QString readEnum(Device* device, const QString& feature)
{
    QString value;
    QList<QString> entries;
    rowreads::manager()->getParamEnum(device, feature, value, entries);
    return value;
}

// The core calls of one source change, as plain calls; their number.
int changeSourceByPlainCalls(Device* device, const QString& source, const QList<Row>& triggerRows,
                             const QList<QList<Row>>& conditions)
{
    LxViewer::IDeviceManager* m = rowreads::manager();
    int calls = 1;
    m->setParamEnum(device, "InputTriggerSource", source);
    QMap<QString, bool> offered;
    for (const Row& row : triggerRows)
        offered.insert(row.feature, rowreads::readLikeARow(device, row.feature, row.type, &calls));
    for (const SectionDef& section : kSections)
        if (section.commands && offered.value(section.commandFeatures[0])) {
            readEnum(device, section.formatFeature);
            ++calls;
        }
    calls += 2;
    if (readEnum(device, "InputTriggerMode") != "None")
        readEnum(device, "InputTriggerSource");
    for (int k = 1; k <= conditions.size(); ++k) {
        QMap<QString, bool> stopOffered;
        for (const Row& row : conditions.at(k - 1))
            stopOffered.insert(row.feature, rowreads::readLikeARow(device, row.feature, row.type, &calls));
        for (const StopCommandRows& rows : kStopCommandRows) {
            if (!stopOffered.value(stopFeature(kStopRows[rows.commandRow].feature, k)))
                continue;
            const QString own = stopFormatFeature(rows.channel, k);
            readEnum(device, stopCommandFormatFeature(rows.channel, k, m->getNodeAccessMode(device, own)));
            calls += 2;
        }
    }
    return calls;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const benchreader::Options options = benchreader::readOptions(argc, argv, 15);
    std::unique_ptr<vykreadersim::VirtualReader> reader;
    Device* device = benchreader::startAndOpen("param_rows_trigger", "127.0.0.48", "ROWBENCH48", reader);
    if (!device)
        return 1;
    LxViewer::IDeviceManager* m = rowreads::manager();
    // A hold over the TCP server with all five stop conditions on, each ending at a stop command: the stop rows then
    // follow the source too.
    m->setParamEnum(device, "InputTriggerMode", "Hold");
    m->setParamEnum(device, "InputTriggerSource", "TcpServer");
    for (int k = 1; k <= kStopConditions; ++k) {
        if (k >= 2)
            m->setParamBool(device, stopFeature("TriggerStopConfig%1Enable", k), true);
        m->setParamEnum(device, stopFeature("TriggerStopConfig%1Condtion", k), "StopCommand");
    }
    benchreader::delayAcks(*reader, options.delayMs);

    LxTriggerConfigWdg page(nullptr);
    page.setLxDevice(device);
    page.resize(560, 4800);
    page.show();
    auto* impl = page.findChild<LxTriggerConfigWidgetImpl*>();
    impl->stopBlock()->setExpanded(true);
    QCoreApplication::processEvents();

    TriggerConfigWdgImpl* triggerRows = impl->configRows();
    const QList<Row> rows = rowsOf(itemsOf(*triggerRows));
    QList<QList<Row>> conditions;
    for (TriggerStopConfigWdg* condition : impl->stopContainer()->configs())
        if (condition->isVisible())
            conditions.append(rowsOf(itemsOf(*condition)));
    auto* sourceBox = qobject_cast<QComboBox*>(triggerRows->row("InputTriggerSource")->editorWidget());
    const QStringList entries = sourceBox->property("valueList").toStringList();
    const QString sources[] = {QStringLiteral("Udp"), QStringLiteral("TcpServer")};

    std::vector<double> pageMs, loopMs;
    uint64_t pageCommands = 0, loopCommands = 0;
    int calls = 0;
    for (int r = 0; r < options.repeats; ++r) {
        for (const QString& source : sources) {
            uint64_t before = reader->stats().gvcpCommands;
            pageMs.push_back(rowreads::timeMs([&] { sourceBox->setCurrentIndex(entries.indexOf(source)); }));
            pageCommands += reader->stats().gvcpCommands - before;
            // Back to where the page started, then the same change as plain calls.
            const QString other = source == sources[0] ? sources[1] : sources[0];
            m->setParamEnum(device, "InputTriggerSource", other);
            before = reader->stats().gvcpCommands;
            loopMs.push_back(
                rowreads::timeMs([&] { calls = changeSourceByPlainCalls(device, source, rows, conditions); }));
            loopCommands += reader->stats().gvcpCommands - before;
        }
    }
    const double changes = double(pageMs.size());
    std::printf("| action | rows | core calls per change | GVCP commands, page / loop | reader delay ms | page (median "
                "ms) | same calls as plain core calls (median ms) | ratio | target |\n"
                "|---|---|---|---|---|---|---|---|---|\n");
    const double x = rowreads::median(pageMs), y = rowreads::median(loopMs);
    std::printf("| source change | %d + %d x %d | %d | %.0f / %.0f | %d | %.2f | %.2f | %.2f | <= 1.2 |\n",
                int(rows.size()), int(conditions.size()), int(std::size(kStopRows)), calls, pageCommands / changes,
                loopCommands / changes, options.delayMs, x, y, y > 0 ? x / y : 0.0);
    m->close(device);
    return 0;
}

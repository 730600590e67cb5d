// param_rows: the parameter rows against a virtual reader through the camera API library and the core, each action
// timed beside a loop of exactly the reads it makes as plain core calls, in the same run:
//   refresh  one refresh of a shown page of 40 mixed rows (Bool, Int, Float, Enum, String: access mode, value and
//            range of each)
//   show     the communication page shown again with all twelve sections on and open: every visible row read,
//            with the switch panel's enables, each channel's output format and the lock (its GVCP commands counted
//            too); beside one read of each visible row (a custom row: the features its editors show)
// Prints one table row per action: medians over the repeats and their ratio. --delay-ms makes the reader answer
// every control command that much later, as a real link would (loopback answers in tens of microseconds).
//
//   tests/support/netns-run.sh -- build/default/bin/param_rows [--repeats N] [--delay-ms D]

#include "ChannelSubPage.h"
#include "LxCommunicationConfigWdgImpl.h"
#include "PageRules.h"

#include "paramrows/ParamPageWidget.h"
#include "paramrows/ParamPageWidgetItem.h"

#include <LxCommonGUI/LxBlockWidget.h>
#include <LxCommunicationConfigWdg/LxCommunicationConfigWdg.h>
#include <lxviewercore/IDeviceManager.h>
#include <vykreadersim/VirtualReader.h>

#include "../support/BenchReader.h"
#include "RowReads.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// 40 rows as the communication page has them: the five TCP server channels (ports, formats, switches, commands)
// and a few Float rows of the acquisition.
QStringList mixedFeatures()
{
    QStringList features;
    for (int n = 1; n <= 5; ++n)
        for (const char* pattern :
             {"TcpServer%1Port", "TcpServer%1OutputFormat", "TcpServer%1ResponseEnable", "TcpServer%1CMDFormat",
              "TcpServer%1RecvCMD", "TcpServer%1ResponseCMD", "TcpClient%1ServerIp"})
            features << QString::fromLatin1(pattern).arg(n);
    features << "Gain"
             << "Gamma"
             << "AcquisitionFrameRate"
             << "Udp1TargetPort"
             << "Udp1OutputFormat";
    return features;
}

// What a refresh of a custom row asks the core, as plain calls: the features its editors show.
void readLikeACustomRow(Device* device, const ParamPageWidgetItem& row)
{
    LxViewer::IDeviceManager* m = manager();
    bool flag = false;
    int i = 0, lo = 0, hi = 0, inc = 0;
    QString text;
    QList<QString> entries;
    if (auto* channel = qobject_cast<const commpage::ChannelSubPage*>(row.parentWidget());
        channel && channel->definition().choice) {
        m->getParamEnum(device, QString::fromUtf8(channel->definition().choice->feature), text, entries);
        return;
    }
    const QString name = row.displayName();
    if (name == QLatin1String("Image Quality"))
        m->getParamInt(device, QStringLiteral("FtpImageQuality"), i, lo, hi, inc);
    for (const char* feature : {"ROIFrame", "Result"})
        if (name == QLatin1String("Image rendering"))
            m->getParamBool(device, QString::fromUtf8(feature), flag);
    for (const char* feature : {"FtpDeviceID", "FtpGenerateTimestamp", "TriggerNumber"})
        if (name == QLatin1String("Folder creation format"))
            m->getParamBool(device, QString::fromUtf8(feature), flag);
    if (name == QLatin1String("File Naming Convention"))
        m->getParamString(device, QStringLiteral("FtpImageNameRule"), text);
    if (name == QLatin1String("File storage path"))
        m->getParamString(device, QStringLiteral("CSVSavePath"), text);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const benchreader::Options options = benchreader::readOptions(argc, argv, 15);
    std::unique_ptr<vykreadersim::VirtualReader> reader;
    Device* device = benchreader::startAndOpen("param_rows", "127.0.0.47", "ROWBENCH47", reader);
    if (!device)
        return 1;
    benchreader::delayAcks(*reader, options.delayMs);

    ParamPageWidget page(device, nullptr);
    QList<ParamPageWidgetItem*> rows;
    for (const QString& feature : mixedFeatures()) {
        auto* row = new ParamPageWidgetItem(device, feature, feature, &page);
        page.addItem(row);
        rows << row;
    }
    page.resize(600, 1800);
    page.show(); // the first show makes the editors and reads every row
    QCoreApplication::processEvents();

    std::vector<double> refresh, loop;
    for (int r = 0; r < options.repeats; ++r) {
        refresh.push_back(rowreads::timeMs([&] { page.updateWidget(); }));
        loop.push_back(rowreads::timeMs([&] {
            for (const ParamPageWidgetItem* row : rows)
                rowreads::readLikeARow(device, row->featureName(), row->nodeType());
        }));
    }
    page.hide();

    // The whole page with every section on and open.
    for (const commpage::SectionInfo& info : commpage::sections())
        if (info.enableFeature)
            manager()->setParamBool(device, QString::fromUtf8(info.enableFeature), true);
    manager()->setParamBool(device, QStringLiteral("ModbusRTUEnable"), false); // the serial line takes one of the two
    LxCommunicationConfigWdg communication;
    communication.setLxDevice(device);
    communication.resize(700, 1000);
    communication.show();
    QCoreApplication::processEvents();
    for (const commpage::SectionInfo& info : commpage::sections())
        communication.impl()->sectionWidget(info.section)->setExpanded(true);
    QCoreApplication::processEvents();
    QList<const ParamPageWidgetItem*> visible;
    for (const ParamPageWidgetItem* row : communication.findChildren<ParamPageWidgetItem*>())
        if (row->isVisible())
            visible << row;
    std::vector<double> show, reads;
    std::vector<double> commands, plainCommands;
    for (int r = 0; r < options.repeats; ++r) {
        communication.hide();
        uint64_t before = reader->stats().gvcpCommands;
        show.push_back(rowreads::timeMs([&] { communication.show(); }));
        commands.push_back(double(reader->stats().gvcpCommands - before));
        before = reader->stats().gvcpCommands;
        reads.push_back(rowreads::timeMs([&] {
            for (const ParamPageWidgetItem* row : visible) {
                if (row->isCustom())
                    readLikeACustomRow(device, *row);
                else
                    rowreads::readLikeARow(device, row->featureName(), row->nodeType());
            }
        }));
        plainCommands.push_back(double(reader->stats().gvcpCommands - before));
    }

    std::printf("| action | rows | reader delay ms | page (median ms) | same reads as core calls (median ms) | ratio "
                "| target |\n|---|---|---|---|---|---|---|\n");
    const double x = rowreads::median(refresh), y = rowreads::median(loop);
    std::printf("| refresh | %d | %d | %.2f | %.2f | %.2f | <= 1.2 |\n", int(rows.size()), options.delayMs, x, y,
                y > 0 ? x / y : 0.0);
    const double s = rowreads::median(show), t = rowreads::median(reads);
    std::printf(
        "| show, 12 sections (GVCP commands: page %.0f, plain %.0f) | %d | %d | %.2f | %.2f | %.2f | <= 1.3 |\n",
        rowreads::median(commands), rowreads::median(plainCommands), int(visible.size()), options.delayMs, s, t,
        t > 0 ? s / t : 0.0);
    manager()->close(device);
    return 0;
}

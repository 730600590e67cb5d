// decoding_page: the decoding page of a virtual reader with every block open, through the camera API library and
// the core. Two actions, each beside a plain loop of the reader calls it stands for, in the same run:
//   refresh  the page's refresh: every tile's value, and for every feature row of the four blocks its access mode
//            and, where the reader offers it, its value;
//   click    a click on the EAN8 tile: its write, then the Barcode count row and the code parameter rows as above.
// Prints one table row per action: medians over the repeats and their ratio. --delay-ms makes the reader answer
// every control command that much later, as a real link would.
//
//   tests/support/netns-run.sh -- build/default/bin/decoding_page [--repeats N] [--delay-ms D]

#include "algorithm/AlgorithmCfgWidget.h"
#include "algorithm/CodeItemWidget.h"
#include "algorithm/CodeParamCfgWidget.h"
#include "algorithm/CodeTypeWidget.h"

#include "ui_AlgorithmCfgWidget.h"

#include <paramrows/ParamPageWidgetItem.h>

#include <LxCommonGUI/LxBlockWidget.h>
#include <lxviewercore/IDeviceManager.h>
#include <vykreadersim/VirtualReader.h>

#include "../support/BenchReader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Row {
    QString feature;
    int type;
};

// The feature rows below `block` with their node types, as the page made them.
QList<Row> rowsOf(QWidget* block)
{
    QList<Row> rows;
    for (ParamPageWidgetItem* item : block->findChildren<ParamPageWidgetItem*>())
        if (!item->isCustom() && !item->featureName().isEmpty())
            rows.append({item->featureName(), item->nodeType()});
    return rows;
}

void readRow(LxViewer::IDeviceManager* m, Device* device, const Row& row)
{
    const int mode = m->getNodeAccessMode(device, row.feature);
    if (mode != QelCam_NodeAccessMode_WO && mode != QelCam_NodeAccessMode_RO && mode != QelCam_NodeAccessMode_RW)
        return;
    bool flag = false;
    int i = 0, lo = 0, hi = 0, inc = 0;
    float f = 0, flo = 0, fhi = 0, finc = 0;
    QString text;
    QList<QString> entries;
    switch (row.type) {
    case QelCam_NodeType_Bool:
        m->getParamBool(device, row.feature, flag);
        break;
    case QelCam_NodeType_Int:
        m->getParamInt(device, row.feature, i, lo, hi, inc);
        break;
    case QelCam_NodeType_Float:
        m->getParamFloat(device, row.feature, f, flo, fhi, finc);
        break;
    case QelCam_NodeType_Enum:
        m->getParamEnum(device, row.feature, text, entries);
        break;
    case QelCam_NodeType_String:
        m->getParamString(device, row.feature, text);
        break;
    default:
        break;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const benchreader::Options options = benchreader::readOptions(argc, argv, 9);
    std::unique_ptr<vykreadersim::VirtualReader> readerOwner;
    Device* device = benchreader::startAndOpen("decoding_page", "127.0.0.46", "DPBENCH46", readerOwner);
    if (!device)
        return 1;
    vykreadersim::VirtualReader& reader = *readerOwner;
    LxViewer::IDeviceManager* manager = LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
    manager->setParamBool(device, QStringLiteral("OCR"), true); // the OCR block shows its rows too
    benchreader::delayAcks(reader, options.delayMs);

    AlgorithmCfgWidget page;
    page.setIDevice(device);
    for (LxViewer::LxBlockWidget* frame : page.findChildren<LxViewer::LxBlockWidget*>())
        frame->setExpanded(true);
    page.resize(872, 2700);
    page.show();
    QCoreApplication::processEvents();

    QStringList tiles;
    CodeItemWidget* ean8 = nullptr;
    for (CodeItemWidget* tile : page.codeTypeWidget->tiles()) {
        tiles << tile->featureName();
        if (tile->featureName() == QLatin1String("EAN8"))
            ean8 = tile;
    }
    const QList<Row> pageRows = rowsOf(&page);
    const QList<Row> paramRows = rowsOf(page.codeParamCfgWidget);
    Row barcodeCount{QStringLiteral("BarcodeNum"), QelCam_NodeType_Int};
    for (const Row& row : pageRows)
        if (row.feature == barcodeCount.feature)
            barcodeCount = row;

    std::vector<double> refresh, refreshLoop, click, clickLoop;
    bool on = ean8->isChecked();
    for (int r = 0; r < options.repeats; ++r) {
        QElapsedTimer t;
        t.start();
        page.updateWidget();
        QCoreApplication::processEvents();
        refresh.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        for (const QString& tile : tiles) {
            bool value = false;
            manager->getParamBool(device, tile, value);
        }
        for (const Row& row : pageRows)
            readRow(manager, device, row);
        refreshLoop.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        ean8->button()->click();
        QCoreApplication::processEvents();
        click.push_back(t.nsecsElapsed() / 1e6);
        on = !on;

        // The same click's calls, switching the tile back.
        t.restart();
        manager->setParamBool(device, QStringLiteral("EAN8"), !on);
        readRow(manager, device, barcodeCount);
        for (const Row& row : paramRows)
            readRow(manager, device, row);
        clickLoop.push_back(t.nsecsElapsed() / 1e6);
        on = !on;
        ean8->updateItem();
    }
    manager->close(device);
    reader.stop();

    std::printf(
        "| action | reader delay ms | page (median ms) | loop of the same reads (median ms) | ratio | target |\n"
        "|---|---|---|---|---|---|\n");
    const auto row = [&](const char* action, const std::vector<double>& a, const std::vector<double>& b) {
        const double x = median(a), y = median(b);
        std::printf("| %s | %d | %.2f | %.2f | %.2f | <= 1.3 |\n", action, options.delayMs, x, y, y > 0 ? x / y : 0.0);
    };
    row("refresh, all blocks open", refresh, refreshLoop);
    row("tile click", click, clickLoop);
    return 0;
}

// project_table: one rebuild of the project table of a reader holding 32 projects, through the camera API library
// and the core, beside a plain loop of the reader calls a rebuild makes ("PMQuantity", 32 x ("PMEditIndex" and
// seven reads), "PMCurrentIndex") in the same run. Prints one table row: the first showing (rows made), medians
// of the rebuilds after it (rows filled again) and of the loop over the repeats, and their ratio.
// --delay-ms makes the reader answer every control command that much later, as a real link would.
//
//   tests/support/netns-run.sh -- build/default/bin/project_table [--repeats N] [--delay-ms D]

#include "projects/ProjectManagerWidget.h"

#include <lxviewercore/IDeviceManager.h>
#include <vykreadersim/VirtualReader.h>

#include "../support/BenchReader.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void bareRebuild(LxViewer::IDeviceManager* m, Device* device)
{
    int quantity = 0, v = 0, lo = 0, hi = 0, inc = 0;
    m->getParamInt(device, QStringLiteral("PMQuantity"), quantity, lo, hi, inc);
    for (int i = 1; i <= quantity; ++i) {
        QString text;
        bool flag = false;
        QList<QString> entries;
        m->setParamInt(device, QStringLiteral("PMEditIndex"), i);
        m->getParamString(device, QStringLiteral("PMName"), text);
        m->getParamInt(device, QStringLiteral("PMUpdateTime"), v, lo, hi, inc);
        m->getParamBool(device, QStringLiteral("PMCommandEnable"), flag);
        m->getParamEnum(device, QStringLiteral("PMCommandFormat"), text, entries);
        m->getParamString(device, QStringLiteral("PMCommand"), text);
        m->getParamString(device, QStringLiteral("PMCommandFeedBack"), text);
        m->getParamString(device, QStringLiteral("PMDIInfo"), text);
    }
    m->getParamInt(device, QStringLiteral("PMCurrentIndex"), v, lo, hi, inc);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const benchreader::Options options = benchreader::readOptions(argc, argv, 9);
    const int repeats = options.repeats;
    const int delayMs = options.delayMs;
    std::unique_ptr<vykreadersim::VirtualReader> readerOwner;
    Device* device = benchreader::startAndOpen("project_table", "127.0.0.45", "PTBENCH45", readerOwner);
    if (!device)
        return 1;
    vykreadersim::VirtualReader& reader = *readerOwner;
    LxViewer::IDeviceManager* manager = LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
    for (int i = 1; i < 32; ++i)
        manager->executeCMD(device, QStringLiteral("PMCreate"));
    int quantity = 0, lo = 0, hi = 0, inc = 0;
    manager->getParamInt(device, QStringLiteral("PMQuantity"), quantity, lo, hi, inc);
    benchreader::delayAcks(reader, delayMs);

    ProjectManagerWidget page;
    page.setIDevice(device);
    page.resize(1900, 900);
    // The first showing makes the rows' widgets; the rebuilds after it fill them again.
    QElapsedTimer first;
    first.start();
    page.show();
    QCoreApplication::processEvents();
    const double firstMs = first.nsecsElapsed() / 1e6;
    std::vector<double> table, loop;
    for (int r = 0; r < repeats; ++r) {
        QElapsedTimer t;
        t.start();
        page.refreshProjects();
        table.push_back(t.nsecsElapsed() / 1e6);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        t.restart();
        bareRebuild(manager, device);
        loop.push_back(t.nsecsElapsed() / 1e6);
    }
    manager->close(device);
    reader.stop();

    const double a = median(table), b = median(loop);
    std::printf("| projects | reader delay ms | first showing (ms) | table rebuild (median ms) | loop of the same calls "
                "(median ms) | ratio | target |\n|---|---|---|---|---|---|---|\n");
    std::printf("| %d | %d | %.2f | %.2f | %.2f | %.2f | <= 1.2 |\n", quantity, delayMs, firstMs, a, b,
                b > 0 ? a / b : 0.0);
    return 0;
}

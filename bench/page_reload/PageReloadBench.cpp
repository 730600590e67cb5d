// page_reload: the full reload of each registered page (PageReloadCase.h) on a virtual reader through the camera API
// library and the core, beside the same reader calls made plainly through the core in the same run. A page's calls
// are taken once from an in-memory reader with the virtual reader's features (the same set-up), so the plain loop
// makes exactly the calls the page makes. Actions: "first bind" (setIDevice on a page just made and shown: the first
// show of what the reader's settings reveal included), "bind again" (the same on the bound page, as a reload of the
// reader's user set does), a page's own further actions on the bound page, and for pages that follow the grab status
// "grab start" and "grab stop" (the page's reaction to the queued status of a grab started or stopped on a worker
// thread, as the main program does, timed from its delivery on the GUI thread to its end; the plain calls are made
// in the same place, on a toggle while no page lives). Prints one table row per
// page and action: the reads and writes of one action, medians over the repeats and their ratio. --delay-ms makes
// the reader answer every control command that much later, as a real link would.
//
//   tests/support/netns-run.sh -- build/default/bin/page_reload [--repeats N] [--delay-ms D]

#include "PageReloadCase.h"

#include "../support/BenchReader.h"

#include <lxviewercore/IDeviceManager.h>
#include <qeltest/InMemoryReader.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using pagereload::PageReloadCase;
using qeltest::InMemoryReader;

LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The reader calls of one action.
using Calls = QList<InMemoryReader::Call>;

Calls featureCalls(const Calls& calls)
{
    Calls kept;
    for (const InMemoryReader::Call& call : calls)
        if (call.op.startsWith(QLatin1String("get")) || call.op.startsWith(QLatin1String("set")))
            kept << call;
    return kept;
}

int countOf(const Calls& calls, const char* prefix)
{
    return int(std::count_if(calls.begin(), calls.end(), [prefix](const InMemoryReader::Call& c) {
        return c.op.startsWith(QLatin1String(prefix));
    }));
}

// Makes the calls through the core, as plainly as a loop can.
void replay(Device* device, const Calls& calls)
{
    LxViewer::IDeviceManager* m = manager();
    bool flag = false;
    int i = 0, lo = 0, hi = 0, inc = 0;
    float f = 0, flo = 0, fhi = 0, finc = 0;
    QString text;
    QList<QString> entries;
    for (const InMemoryReader::Call& call : calls) {
        const QString& op = call.op;
        if (op == QLatin1String("getAccessMode"))
            m->getNodeAccessMode(device, call.name);
        else if (op == QLatin1String("getBool"))
            m->getParamBool(device, call.name, flag);
        else if (op == QLatin1String("getInt"))
            m->getParamInt(device, call.name, i, lo, hi, inc);
        else if (op == QLatin1String("getFloat"))
            m->getParamFloat(device, call.name, f, flo, fhi, finc);
        else if (op == QLatin1String("getString"))
            m->getParamString(device, call.name, text);
        else if (op == QLatin1String("getEnum"))
            m->getParamEnum(device, call.name, text, entries);
        else if (op == QLatin1String("setBool"))
            m->setParamBool(device, call.name, call.value.toBool());
        else if (op == QLatin1String("setInt"))
            m->setParamInt(device, call.name, call.value.toInt());
        else if (op == QLatin1String("setFloat"))
            m->setParamFloat(device, call.name, call.value.toFloat());
        else if (op == QLatin1String("setString"))
            m->setParamString(device, call.name, call.value.toString());
        else if (op == QLatin1String("setEnum"))
            m->setParamEnum(device, call.name, call.value.toString());
    }
}

struct Recorded {
    Calls bind, grabStart, grabStop;
    std::vector<Calls> actions;
};

// The calls of each action, from an in-memory reader in the same state.
Recorded record(const PageReloadCase& c)
{
    qeltest::InMemoryDeviceManager readers;
    InMemoryReader& reader = readers.addReader();
    Device* device = readers.discover().value(0);
    Recorded r;
    if (!device || manager()->open(device) != 0)
        return r;
    c.prepare(device);
    std::unique_ptr<QWidget> page = c.make();
    reader.clearLog();
    c.bind(page.get(), device);
    r.bind = featureCalls(reader.calls());
    for (const PageReloadCase::Action& action : c.actions) {
        reader.clearLog();
        action.run(page.get(), device);
        r.actions.push_back(featureCalls(reader.calls()));
    }
    if (c.followsGrab) {
        // The in-memory reader tells the status on the calling thread: the page reacts at once.
        reader.clearLog();
        manager()->startGrab(device, QelCam_GrabStrategy_OneByOne);
        r.grabStart = featureCalls(reader.calls());
        reader.clearLog();
        manager()->stopGrab(device);
        r.grabStop = featureCalls(reader.calls());
    }
    page.reset();
    manager()->close(device);
    return r;
}

// Times the reaction to a grab-status change, queued to the GUI thread: a receiver connected before the page and one
// after it take the same delivery on either side of the page's. With calls to replay, the last receiver makes them
// instead and times only those: the plain loop in the same place (no page lives then).
class GrabReaction : public QObject {
public:
    // Makes the page between the two receivers.
    std::unique_ptr<QWidget> around(const std::function<std::unique_ptr<QWidget>()>& make, Device* device)
    {
        disconnect(manager(), nullptr, this, nullptr);
        connect(manager(), &LxViewer::IDeviceManager::deviceGrabStatusUpdate, this, [this] { m_timer.start(); });
        std::unique_ptr<QWidget> page = make();
        connect(manager(), &LxViewer::IDeviceManager::deviceGrabStatusUpdate, this, [this, device] {
            if (m_replay) {
                m_timer.start();
                replay(device, *m_replay);
            }
            m_elapsed = m_timer.nsecsElapsed() / 1e6;
            m_done = true;
        });
        return page;
    }
    // Starts or stops grabbing on a worker thread, as the main program does, and returns the time of the reaction
    // on the GUI thread (-1: no status came).
    double toggle(Device* device, bool start, const Calls* replayCalls = nullptr)
    {
        m_done = false;
        m_replay = replayCalls;
        std::thread worker([device, start] {
            if (start)
                manager()->startGrab(device, QelCam_GrabStrategy_OneByOne);
            else
                manager()->stopGrab(device);
        });
        QElapsedTimer waited;
        waited.start();
        while (!m_done && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        worker.join();
        return m_done ? m_elapsed : -1;
    }

private:
    QElapsedTimer m_timer;
    const Calls* m_replay = nullptr;
    double m_elapsed = 0;
    bool m_done = false;
};

struct Row {
    QString page, action;
    const Calls* calls;
    std::vector<double> timed, loop;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const benchreader::Options options = benchreader::readOptions(argc, argv, 9);

    std::vector<Recorded> recorded;
    for (const PageReloadCase& c : pagereload::registeredCases())
        recorded.push_back(record(c));

    std::unique_ptr<vykreadersim::VirtualReader> readerOwner;
    Device* device = benchreader::startAndOpen("page_reload", "127.0.0.47", "PRBENCH47", readerOwner);
    if (!device)
        return 1;
    benchreader::delayAcks(*readerOwner, options.delayMs);

    std::vector<Row> rows;
    for (std::size_t n = 0; n < pagereload::registeredCases().size(); ++n) {
        const PageReloadCase& c = pagereload::registeredCases()[n];
        const Recorded& calls = recorded[n];
        c.prepare(device);
        GrabReaction reaction;
        std::unique_ptr<QWidget> page;
        // The page is made anew for every repeat, so that its first bind is one, as when its tab is first shown.
        const auto makePage = [&] {
            page = reaction.around(c.make, device);
            page->resize(600, 900);
            page->show();
            QCoreApplication::processEvents();
        };
        Row first{c.page, QStringLiteral("first bind"), &calls.bind, {}, {}};
        Row again{c.page, QStringLiteral("bind again"), &calls.bind, {}, {}};
        Row start{c.page, QStringLiteral("grab start"), &calls.grabStart, {}, {}};
        Row stop{c.page, QStringLiteral("grab stop"), &calls.grabStop, {}, {}};
        std::vector<Row> actions;
        for (std::size_t a = 0; a < c.actions.size(); ++a)
            actions.push_back({c.page, c.actions[a].name, &calls.actions[a], {}, {}});
        // The page's action and its plain calls, taking turns at going first.
        const auto timeTurns = [&](Row& row, const std::function<void()>& run, const Calls& plain, bool pageFirst) {
            for (int turn = 0; turn < 2; ++turn) {
                QElapsedTimer t;
                t.start();
                if ((turn == 0) == pageFirst) {
                    run();
                    row.timed.push_back(t.nsecsElapsed() / 1e6);
                } else {
                    replay(device, plain);
                    row.loop.push_back(t.nsecsElapsed() / 1e6);
                }
            }
        };
        const auto timeBind = [&](Row& row, bool pageFirst) {
            timeTurns(
                row, [&] { c.bind(page.get(), device); }, calls.bind, pageFirst);
        };
        const auto timeActions = [&](bool pageFirst) {
            for (std::size_t a = 0; a < c.actions.size(); ++a)
                timeTurns(
                    actions[a], [&] { c.actions[a].run(page.get(), device); }, calls.actions[a], pageFirst);
        };
        const auto pageToggles = [&] {
            start.timed.push_back(reaction.toggle(device, true));
            stop.timed.push_back(reaction.toggle(device, false));
        };
        const auto loopToggles = [&] {
            start.loop.push_back(reaction.toggle(device, true, &calls.grabStart));
            stop.loop.push_back(reaction.toggle(device, false, &calls.grabStop));
        };
        // Page and loop take turns going first, so that neither always meets the reader just after a grab change.
        for (int r = 0; r < options.repeats; ++r) {
            const bool pageFirst = r % 2 == 0;
            makePage();
            timeBind(first, pageFirst);
            QCoreApplication::processEvents();
            timeBind(again, pageFirst);
            timeActions(pageFirst);
            if (c.followsGrab) {
                if (pageFirst) {
                    pageToggles();
                    page.reset();
                    loopToggles();
                } else {
                    page.reset();
                    loopToggles();
                    makePage();
                    c.bind(page.get(), device);
                    pageToggles();
                }
            }
            page.reset();
        }
        rows.push_back(std::move(first));
        rows.push_back(std::move(again));
        for (Row& action : actions)
            rows.push_back(std::move(action));
        if (c.followsGrab) {
            rows.push_back(std::move(start));
            rows.push_back(std::move(stop));
        }
    }
    manager()->close(device);
    readerOwner->stop();

    std::printf(
        "| page | action | reads | writes | reader delay ms | page (median ms) | the same calls through the core "
        "(median ms) | ratio | target |\n|---|---|---|---|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        const double x = median(row.timed), y = median(row.loop);
        std::printf("| %s | %s | %d | %d | %d | %.2f | %.2f | %.2f | <= 1.2 |\n", qPrintable(row.page),
                    qPrintable(row.action), countOf(*row.calls, "get"), countOf(*row.calls, "set"), options.delayMs, x,
                    y, y > 0 ? x / y : 0.0);
    }
    return 0;
}

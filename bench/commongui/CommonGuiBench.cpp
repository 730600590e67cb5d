// What the parameter pages pay for the library's controls: building and destroying 300 spin boxes, double spin
// boxes and combo boxes (10 items) beside Qt's plain ones in the same run, and the cost that the application-wide
// filters of 50 factory-made popups add to every event the application dispatches.
//
//   QT_QPA_PLATFORM=offscreen build/default/bin/bench_commongui [--benchmark_filter=...]
#include "LxCommonGUI/LxComboBox.h"
#include "LxCommonGUI/LxDoubleSpinBox.h"
#include "LxCommonGUI/LxPopupWidget.h"
#include "LxCommonGUI/LxSpinBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMouseEvent>
#include <QSpinBox>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <memory>
#include <type_traits>
#include <vector>

namespace {

constexpr int Controls = 300;

// One page: 300 controls laid out in a shown panel, then the panel and everything in it destroyed.
template <typename Control> void buildPage(benchmark::State& state)
{
    for (auto _ : state) {
        auto page = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(page.get());
        for (int i = 0; i < Controls; ++i) {
            auto* control = new Control(page.get());
            if constexpr (std::is_base_of_v<QComboBox, Control>)
                for (int item = 0; item < 10; ++item)
                    control->addItem(QStringLiteral("Entry %1").arg(item));
            layout->addWidget(control);
        }
        page->show();
        QApplication::processEvents();
        page.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["controls/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * Controls, benchmark::Counter::kIsRate);
}

BENCHMARK_TEMPLATE(buildPage, QSpinBox)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(buildPage, LxViewer::LxSpinBox)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(buildPage, QDoubleSpinBox)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(buildPage, LxViewer::LxDoubleSpinBox)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(buildPage, QComboBox)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(buildPage, LxViewer::LxComboBox)->Unit(benchmark::kMillisecond);

// Mouse moves and a plain event sent to a widget while N factory-made popups (hidden, as they are most of the
// time) filter every event of the application.
void dispatch(benchmark::State& state)
{
    QWidget target;
    target.resize(200, 200);
    target.setMouseTracking(true);
    target.show();
    QApplication::processEvents();
    std::vector<LxViewer::LxPopupWidget*> popups;
    for (int i = 0; i < state.range(0); ++i)
        popups.push_back(LxViewer::LxPopupWidget::create(nullptr));
    const QPoint at(50, 50);
    QMouseEvent move(QEvent::MouseMove, at, target.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QEvent plain(QEvent::User);
    for (auto _ : state) {
        QApplication::sendEvent(&target, &move);
        QApplication::sendEvent(&target, &plain);
    }
    state.counters["events/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 2, benchmark::Counter::kIsRate);
    for (QWidget* popup : popups)
        delete popup;
}

BENCHMARK(dispatch)->Arg(0)->Arg(50);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The progress dialog as the device page runs it, over an in-memory reader: every way the user ends it (Cancel, the
// title bar's close, the window system's close) stops the tune once, discards it once for a barcode reader, and the
// page's own close of the dialog (automatic closing off) really ends its modal loop.
#include "AlgorithmTestSupport.h"

#include "algorithm/AutoTuneProcessWidget.h"
#include "config/QuickCfgWidget.h"
#include "devicepage/DeviceWidget.h"
#include "ui_QuickCfgWidget.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <memory>

using namespace algorithmtest;

namespace {

class TuneRoad : public OverReader {};

TEST_F(TuneRoad, EveryEndingOfTheProgressDialogStopsAndDiscardsOnce)
{
    const struct {
        const char* scenario;
        const char* stop;
        const char* cancel; // sent on the user's cancel: barcode readers only
    } scenarios[] = {{"BarcodeReader", "AutotuneStop", "AutotuneCancel"}, {"OCR", "OCRAutotuneStop", nullptr}};
    for (const auto& s : scenarios) {
        SCOPED_TRACE(s.scenario);
        reader->setValue(QStringLiteral("DeviceUsageScenario"), QLatin1String(s.scenario));
        const QString status = QString::fromLatin1(s.stop).replace(QLatin1String("Stop"), QLatin1String("Status"));
        // The reader ends a stopped tune as failed.
        reader->onWrite(QLatin1String(s.stop),
                        [status](qeltest::InMemoryReader& r, const QVariant&) { r.setValue(status, 8); });
        DeviceWidget page(device, nullptr);
        page.show();
        for (const Ending ending : {Ending::Button, Ending::TitleBarClose, Ending::WindowSystemClose}) {
            SCOPED_TRACE(int(ending));
            reader->setValue(status, 2);
            reader->clearLog();
            QPointer<AutoTuneProcessWidget> progress;
            QTimer answer;
            answer.setInterval(5);
            QObject::connect(&answer, &QTimer::timeout, [&] {
                auto* dialog = qobject_cast<AutoTuneProcessWidget*>(QApplication::activeModalWidget());
                if (!dialog || progress)
                    return;
                progress = dialog;
                // The user's click reaches a dialog that is on the screen.
                ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
                end(*dialog, ending, "cancelButton");
            });
            answer.start();
            page.quickConfigPage()->ui->selfTuningButton->click(); // returns when the modal loop has ended
            answer.stop();
            ASSERT_FALSE(progress.isNull()) << "the dialog lives until the page lets it go";
            EXPECT_FALSE(progress->isVisible());
            const QStringList writes = reader->writes();
            EXPECT_EQ(writes.count(QLatin1String(s.stop)), 1) << writes.join(QLatin1Char(' ')).toStdString();
            if (s.cancel)
                EXPECT_EQ(writes.count(QLatin1String(s.cancel)), 1) << writes.join(QLatin1Char(' ')).toStdString();
            else
                EXPECT_FALSE(writes.contains(QStringLiteral("OCRAutotuneCancel")));
            EXPECT_FALSE(page.quickConfigPage()->ui->selfTuningButton->isHidden()) << "the page is idle again";
            EXPECT_TRUE(QTest::qWaitFor([&] { return progress.isNull(); })) << "released after its loop";
        }
    }
}

} // namespace

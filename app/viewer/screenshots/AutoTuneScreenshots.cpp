// Pictures of the auto-tune windows: the progress dialog at a stage, the OCR and the barcode results, and both
// tune-settings widgets as the popup shows them, over an in-memory reader with a tune's results.
#include "algorithm/AutoTuneProcessWidget.h"
#include "algorithm/AutoTuneResultExWidget.h"
#include "algorithm/AutoTuneResultWidget.h"
#include "algorithm/TuneSettingStandardWidget.h"
#include "algorithm/TuneSettingWidget.h"

#include "qel/Screenshot.h"

#include <LxCommonGUI/LxComboBox.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>

#include <QTableWidget>

#ifdef QEL_WITH_IN_MEMORY_READER
#include "qeltest/InMemoryReader.h"
#endif

namespace {

// Needs no reader, so it is built with or without the in-memory one.
void progressDialog()
{
    AutoTuneProcessWidget dialog(nullptr);
    dialog.setText(QStringLiteral("Stage 1: Brightness adjustment..."));
    dialog.resize(250, 180);
    qel::saveScreenshot(dialog, QStringLiteral("AutoTuneProcessWidget"));
}

#ifdef QEL_WITH_IN_MEMORY_READER
// One reader serves four widgets in turn. Its values accumulate from step to step, and each group
// is set before the widget that shows it is constructed. Every widget lives in its own block, so
// it is gone before the next one is built and before the device is closed.
void readerWindows()
{
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& reader = readers.addReader(QStringLiteral("VYKSIM000001"), QStringLiteral("192.168.1.20"));
    Device* device = readers.discover().first();
    LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->open(device);

    // Two channels are enabled, with different colours, and one exposure time is set for the
    // single-result dialog.
    reader.setValue(QStringLiteral("Channel0Enable"), true);
    reader.setValue(QStringLiteral("Channel0Color"), QStringLiteral("Red"));
    reader.setValue(QStringLiteral("Channel1Enable"), true);
    reader.setValue(QStringLiteral("Channel1Color"), QStringLiteral("White"));
    reader.setValue(QStringLiteral("ExposureTime"), 1125);
    {
        AutoTuneResultWidget dialog(device, nullptr);
        dialog.setButtonTypes(LxViewer::LxBaseWidget::CloseButton);
        dialog.resize(500, 220);
        qel::saveScreenshot(dialog, QStringLiteral("AutoTuneResultWidget"));
    }

    reader.setValue(QStringLiteral("AutotuneResultNum"), 3);
    reader.setValue(QStringLiteral("CurrentParamGroup"), QStringLiteral("Group1"));
    reader.setValue(QStringLiteral("LensType"), QStringLiteral("Liquid"));
    const int exposures[] = {1125, 900, 1462};
    const int gains[] = {4, 6, 2};
    const double gammas[] = {1.0, 0.8, 1.2};
    const int focus[] = {500, 475, 525};
    // The feature names count from 1 and the arrays from 0. For n = 2 the reader gets
    // ExposureResult2 = 900, GainResult2 = 6, GammaResult2 = 0.8 and FocusResult2 = 475. The
    // loop's bound must match AutotuneResultNum and the length of the arrays.
    for (int n = 1; n <= 3; ++n) {
        const QString i = QString::number(n);
        reader.setValue("ExposureResult" + i, exposures[n - 1]);
        reader.setValue("GainResult" + i, gains[n - 1]);
        reader.setValue("GammaResult" + i, gammas[n - 1]);
        reader.setValue("FocusResult" + i, focus[n - 1]);
    }
    {
        AutoTuneResultExWidget dialog(device, nullptr);
        dialog.setButtonTypes(LxViewer::LxBaseWidget::CloseButton);
        dialog.setAdjustDialogSizeEnable(false);
        dialog.resize(500, 280);
        // The user has put the second result into group 3.
        auto* second = qobject_cast<LxViewer::LxComboBox*>(
            dialog.findChild<QTableWidget*>(QStringLiteral("tableWidget"))->cellWidget(1, 4));
        // Cell (1, 4) is the second row's fifth column. The entry is looked up by the value 3
        // stored under item role 1000, not by its text or position. If no entry had that value,
        // findData() would give -1 and the box would show no selection.
        second->setCurrentIndex(second->findData(3, 1000));
        qel::saveScreenshot(dialog, QStringLiteral("AutoTuneResultExWidget"));
    }

    // Switches on six light features for the settings widget built below.
    for (const char* name : {"StripeLightRed", "StripeLightGreen", "CoaxialLightInfrared", "CoaxialLightRed",
                             "CoaxialLightGreen", "CoaxialLightBlue"})
        reader.setValue(QLatin1String(name), true);
    // This feature needs a range as well as a value. The spec is a local copy, so the new limits
    // reach the reader only through addFeature().
    qeltest::FeatureSpec exposure = reader.feature(QStringLiteral("OCRAutoTuneMaxExposure"));
    exposure.intMin = 100;
    exposure.intMax = 100000;
    exposure.intValue = 20000;
    reader.addFeature(exposure);
    {
        TuneSettingWidget settings(device, nullptr);
        // The rule is appended to keep the widget's own style sheet. A plain QWidget subclass
        // paints a style sheet background only with WA_StyledBackground set, so the white needs
        // both lines.
        settings.setStyleSheet(settings.styleSheet() + QStringLiteral("TuneSettingWidget{background: white;}"));
        settings.setAttribute(Qt::WA_StyledBackground);
        settings.resize(350, 266);
        qel::saveScreenshot(settings, QStringLiteral("TuneSettingWidget"));
    }
    // The standard widget gets its own exposure feature, named without the OCR prefix used above.
    reader.setValue(QStringLiteral("AutotuneMaxExposure"), 20000);
    reader.setValue(QStringLiteral("AutotuneExpectedNum"), 1);
    reader.setValue(QStringLiteral("EnableLightChannel"), true);
    {
        TuneSettingStandardWidget settings(device, nullptr);
        settings.resize(350, 266);
        qel::saveScreenshot(settings, QStringLiteral("TuneSettingStandardWidget"));
    }
    // Closed while readers still exists, since it is destroyed only when the function returns.
    LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->close(device);
}
#endif

} // namespace

// The auto-tune pictures, called by the program's screenshot entry.
void renderAutoTuneScreenshots()
{
    progressDialog();
#ifdef QEL_WITH_IN_MEMORY_READER
    // Guarded by the same macro as the function's definition, so a build without the in-memory
    // reader makes only the progress picture.
    readerWindows();
#endif
}

// The acquisition and quick configuration pages in typical states, over an in-memory reader with the virtual
// reader's features.
#include "config/AcquisitionCfgWidget.h"
#include "config/QuickCfgWidget.h"

#include "ui_AcquisitionCfgWidget.h"
#include "ui_QuickCfgWidget.h"

#include "qel/Screenshot.h"

#include <LxCommonGUI/LxBlockWidget.h>
#include <LxCommonGUI/LxProgressRing.h>
#include <lxviewercore/IDeviceManager.h>
#include <paramrows/CLabel.h>
#include <qeltest/InMemoryReader.h>

#include <QApplication>
#include <QScrollArea>

namespace {

LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// Gives the reader a mixed set of values first and builds the page afterwards, so the page finds
// them when it gets its device.
void acquisitionPage(Device* device, qeltest::InMemoryReader& reader)
{
    reader.setValue("LensType", "Liquid");
    reader.setValue("LightChannelNum", 4);
    // Of the four channels, 0 and 3 are on while 1 and 2 are off, so both states appear in the
    // picture.
    reader.setValue("Channel0Enable", true);
    reader.setValue("Channel3Enable", true);
    reader.setValue("Channel1Enable", false);
    reader.setValue("Channel2Enable", false);
    // Covers PreProcess_01_Enable to PreProcess_05_Enable and turns on just slots 2 and 4, the two
    // whose parameters are set below.
    for (int slot = 1; slot <= 5; ++slot)
        reader.setValue(QStringLiteral("PreProcess_0%1_Enable").arg(slot), slot == 2 || slot == 4);
    reader.setValue("PreProcess_02_Param1", 3);
    reader.setValue("PreProcess_02_Param2", 1);
    reader.setValue("PreProcess_04_Type", "Median");
    reader.setValue("PreProcess_04_Param1", 5);
    reader.setValue("PreProcess_04_Param2", 2);
    reader.setValue("Gamma", 1.0);
    reader.setValue("Gain", 6.5);
    reader.setValue("AcquisitionRateConfig", 30.0);
    reader.setValue("AutoExposure", true);
    reader.setAccess("ExposureTime", QelCam_NodeAccessMode_RO); // as under the reader's automatic exposure

    AcquisitionCfgWidget page;
    page.setIDevice(device);
    page.ui->currentGroupComboBox->addItem(QStringLiteral("Group1")); // the device page fills the group list
    // Both frames are unfolded so that their contents are in the picture; the tall page size below
    // leaves room for them.
    page.ui->preprocessingFrame->setExpanded(true);
    page.ui->otherCfgFrame->setExpanded(true);
    page.resize(616, 1340);
    qel::saveScreenshot(page, QStringLiteral("AcquisitionCfgWidget"));
}

// Combines values read from the reader with result figures that are put straight into the page's
// widgets.
void quickPage(Device* device, qeltest::InMemoryReader& reader)
{
    reader.setValue("DeviceUsageScenario", "OCR");
    reader.setValue("OCRCompareCharacters", "LOT 2026-12 A7");
    reader.setValue("OCRCompareScores", 80);
    reader.setValue("PMCurrentIndex", 1);
    reader.setValue("PMName", "Line 3 labels");

    QuickCfgWidget page;
    page.setIDevice(device);
    // Events already queued are handled before the widgets are filled by hand, so a late refresh
    // does not land on top of the sample figures.
    QCoreApplication::processEvents();
    Ui::QuickCfgWidgetClass* ui = page.ui;
    ui->currentGroupComboBox->addItem(QStringLiteral("Group1"));
    // The figures agree with each other: 230 and 20 add up to 250, and 230 of 250 is 92 percent.
    ui->progressRingWidget->setValue(92);
    ui->decodeCountLabel->setText(QStringLiteral("Decode Count 250"));
    ui->totalCountLabel->setText(QStringLiteral("230"));
    ui->failedCountLabel->setText(QStringLiteral("20"));
    ui->resultDetailTabWidget->show();
    ui->resultDetailTabWidget->setCurrentIndex(1);
    // The two lists match by position and have 13 entries each: SymbolContrast goes with "A (82%)"
    // and Aperture with "10". An entry added to one needs its partner in the other.
    page.setQualityItems({"EvaluationCriteria", "OverallQuality", "Decode", "SymbolContrast", "Modulation",
                          "ReflectanceMargin", "FixedPatternDamage", "AxialNonuniformity", "GridNonuniformity",
                          "UnusedErrorCorrection", "PrintGrowthHorizontal", "PrintGrowthVertical", "Aperture"},
                         {"ISO/IEC 15415", "B (3.0)", "A", "A (82%)", "B", "A", "A", "A (0.02)", "A (0.11)",
                          "A (100%)", "A (0.08)", "A (0.12)", "10"});
    page.resize(794, 1300);
    qel::saveScreenshot(page, QStringLiteral("QuickCfgWidget"));
}

} // namespace

// Both pages use the same reader, so values set for the first are still there for the second.
void qel::renderScreenshots()
{
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& reader = readers.addReader(QStringLiteral("VYKSIM000001"), QStringLiteral("192.168.1.20"));
    Device* device = readers.discover().value(0);
    // value(0) gives a null pointer when discovery finds nothing, and open() returns 0 on success.
    // In either failure no picture is written.
    if (!device || devices()->open(device) != 0)
        return;
    acquisitionPage(device, reader);
    quickPage(device, reader);
    // Each page was local to its function, so none is left using the device when it closes.
    devices()->close(device);
}

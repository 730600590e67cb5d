// The code-quality page with a standard chosen in each block (Module Fill's level button held while its popup
// shows), and its threshold popup for a five-level parameter
// (1D Decode, changed on the reader) and for SAE AS 9132 Module Fill, over an in-memory reader with the virtual
// reader's features.
#include "LxCodeQualityInterface/LxCodeQualityInterface.h"
#include "LxCodeQualityWidget.h"
#include "ScoreWidget.h"

#include "qel/Screenshot.h"

#include <lxviewercore/IDeviceManager.h>
#include <qeltest/InMemoryReader.h>

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>

namespace {

void codeQualityPage(Device* device, qeltest::InMemoryReader& reader)
{
    reader.setValue("BarcodeQualityEnableMode", 1);
    reader.setValue("QRcodeQualityEnableMode", 1);
    reader.setValue("QRcodeQuality15415GridNonuniformityEnable", false);
    reader.setValue("QRcodeQuality15415VersionInformationDamageEnable", false);
    reader.setValue("QRcodeQuality15415ModulationB", 0.45);
    reader.setValue("DMcodeQualityEnableMode", 3);

    LxCodeQualityInterface page;
    page.setIDevice(device);
    page.resize(520, 1600);
    page.show();
    // The blocks fit their heights to their sub-pages over a few rounds of layout requests; then the page gets the
    // height that shows every block whole.
    auto* contents = page.findChild<QScrollArea*>(QStringLiteral("scrollArea"))->widget();
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
    page.resize(520, contents->sizeHint().height());
    // Module Fill's thresholds open in the popup: its level button shows so.
    page.findChild<QPushButton*>(QStringLiteral("pushButton_55"))->setChecked(true);
    qel::saveScreenshot(page, QStringLiteral("LxCodeQualityInterface"));
}

void scoreWidget(Device* device, qeltest::InMemoryReader& reader)
{
    reader.setValue("BarcodeQuality15416DecodeA", 3.2);
    ScoreWidget popup;
    popup.setIDevice(device);
    popup.setScoreIndex(2);
    qel::saveScreenshot(popup, QStringLiteral("ScoreWidget_2"));
    popup.hide();
    popup.setScoreIndex(55);
    qel::saveScreenshot(popup, QStringLiteral("ScoreWidget_55"));
}

} // namespace

void qel::renderScreenshots()
{
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& reader = readers.addReader(QStringLiteral("VYKSIM000001"), QStringLiteral("192.168.1.20"));
    Device* device = readers.discover().value(0);
    LxViewer::IDeviceManager* manager = LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
    if (!device || manager->open(device) != 0)
        return;
    codeQualityPage(device, reader);
    scoreWidget(device, reader);
    manager->close(device);
}

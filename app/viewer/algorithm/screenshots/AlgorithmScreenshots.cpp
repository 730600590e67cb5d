// The decoding page with every block open, over an in-memory reader with the virtual reader's features: a few 1D
// and 2D codes on, and only the parameter rows of the codes that are on offered, as the reader offers them.
#include "algorithm/AlgorithmCfgWidget.h"

#include "ui_AlgorithmCfgWidget.h"

#include "qel/Screenshot.h"

#include <LxCommonGUI/LxBlockWidget.h>
#include <lxviewercore/IDeviceManager.h>
#include <qeltest/InMemoryReader.h>

#include <QApplication>

namespace {

LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

void decodingPage(Device* device, qeltest::InMemoryReader& reader)
{
    for (const char* code : {"CODE39", "CODE128", "EAN13", "QRCODE", "DATAMATRIX"})
        reader.setValue(code, true);
    for (const char* code : {"PHARMACODE", "MICROQR", "PDF417"})
        reader.setValue(code, false);
    // The rows of codes that are off, which the reader does not offer.
    for (const char* feature : {"ITFCheck", "INT2OF5Check", "CodaBarCheck", "SendStartEnd", "MSICheck", "MSISendCheck",
                                "MQRCodeNum", "MQRPolarity", "MQRVersion", "MQRMirror", "MQRCodeTimeout",
                                "PDF417CodeNum", "PDF417Polarity", "PDF417Mirror", "PDF417CodeTimeout"})
        reader.setAccess(feature, QelCam_NodeAccessMode_NA);
    reader.setValue("OCR", true);
    reader.setValue("OCRROIRecognitionMode", "OCRAlone");

    AlgorithmCfgWidget page;
    page.setIDevice(device);
    page.ui->currentGroupComboBox->addItem(QStringLiteral("Group1")); // the device page fills the group list
    for (LxViewer::LxBlockWidget* frame : page.findChildren<LxViewer::LxBlockWidget*>())
        frame->setExpanded(true);
    page.resize(872, 2700);
    qel::saveScreenshot(page, QStringLiteral("AlgorithmCfgWidget"));
}

} // namespace

void qel::renderScreenshots()
{
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& reader = readers.addReader(QStringLiteral("VYKSIM000001"), QStringLiteral("192.168.1.20"));
    Device* device = readers.discover().value(0);
    if (!device || devices()->open(device) != 0)
        return;
    decodingPage(device, reader);
    devices()->close(device);
}

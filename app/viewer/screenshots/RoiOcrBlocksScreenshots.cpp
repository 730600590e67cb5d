// Pictures of the decoding page's decode ROI and OCR blocks, each in its titled frame as the page shows it, over an
// in-memory reader with the virtual reader's features (scripts/screenshots.sh).
#include "qel/Screenshot.h"

#include "algorithm/CodeRoiCfgWidget.h"
#include "algorithm/OcrCfgWidget.h"

#include <LxCommonGUI/LxBlockWidget.h>
#include <lxviewercore/IDeviceManager.h>

#include <QApplication>
#include <QVBoxLayout>

#ifdef QEL_WITH_IN_MEMORY_READER
#include "qeltest/InMemoryReader.h"
#endif

namespace {

// The block in an expanded frame titled as on the page.
template <typename Block>
void shot(Device* device, const QString& title, const QString& name, int height, void (*prepare)(Block&) = nullptr)
{
    QWidget host;
    host.setStyleSheet(QStringLiteral("background-color: rgb(250, 250, 250);"));
    auto* layout = new QVBoxLayout(&host);
    auto* frame = new LxViewer::LxBlockWidget(&host);
    frame->setTitleText(title);
    auto* block = new Block(device, frame);
    frame->setContentsWidget(block);
    frame->setExpanded(true);
    layout->addWidget(frame);
    layout->addStretch();
    host.resize(460, height);
    host.show();
    QApplication::processEvents();
    if (prepare)
        prepare(*block);
    QApplication::processEvents();
    qel::saveScreenshot(host, name);
}

} // namespace

void qel::renderScreenshots()
{
#ifdef QEL_WITH_IN_MEMORY_READER
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& reader = readers.addReader(QStringLiteral("VYKSIM000001"), QStringLiteral("192.168.1.20"));
    Device* device = readers.discover().first();
    LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->open(device);
    reader.setValue(QStringLiteral("ROIDrawIndex"), 3);
    reader.setValue(QStringLiteral("ROICurrentIndex"), 2);
    reader.setValue(QStringLiteral("ROIInUseIndexs"), QStringLiteral("11000000"));
    shot<CodeRoiCfgWidget>(device, QStringLiteral("Code ROI Configuration"), QStringLiteral("CodeRoiCfgWidget"), 330);

    // OCR on in follow-decode mode, after a decode test that ended OK.
    reader.setValue(QStringLiteral("OCR"), true);
    reader.setValue(QStringLiteral("OCRROIRecognitionMode"), QStringLiteral("OCRFollowDecode"));
    reader.setValue(QStringLiteral("OCRROIDecodeState"), 1);
    reader.setValue(QStringLiteral("OCRNumThreshold"), 6);
    reader.setValue(QStringLiteral("OCRHorizontalGapRate"), 0.35);
    reader.setValue(QStringLiteral("OCRROICurrentIndex"), 1);
    shot<OcrCfgWidget>(device, QStringLiteral("OCR"), QStringLiteral("OcrCfgWidget"), 700);
    LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->close(device);
#endif
}

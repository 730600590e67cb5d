// Pictures of the trigger page (scripts/screenshots.sh): a held trigger over a TCP server with two stop conditions,
// the first counting frames and the second waiting for a stop command, in English and in Chinese; the same with a
// start command past its byte limit, refused, as the user comes back to correct it; and the page without a trigger
// mode. The reader is in memory, with the virtual reader's features and the rules that offer
// them.
#include "qel/Screenshot.h"

#include <LxTriggerConfigWdg/LxTriggerConfigWdg.h>

#include <LxCommonGUI/LxBlockWidget.h>
#include <lxviewercore/IDeviceManager.h>
#include <qeltest/InMemoryReader.h>
#include <qeltest/InMemoryReaderRules.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>
#include <QTranslator>

#include <functional>

namespace {

void shot(Device* device, const QString& name, int height, const std::function<void(QWidget&)>& edit = {})
{
    LxTriggerConfigWdg page;
    page.setLxDevice(device);
    page.resize(520, height);
    page.show();
    QApplication::setActiveWindow(&page);
    QApplication::processEvents();
    // The stop conditions' block starts collapsed: open it as the user would.
    for (LxViewer::LxBlockWidget* block : page.findChildren<LxViewer::LxBlockWidget*>())
        block->setExpanded(true);
    // Rows fit their labels to their width after each resize: let the layouts settle as the event loop would.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    if (edit) {
        edit(page);
        QApplication::processEvents();
    }
    qel::saveScreenshot(page, name);
}

QLineEdit* editHolding(QWidget& page, const QString& text)
{
    for (QLineEdit* edit : page.findChildren<QLineEdit*>())
        if (edit->isVisible() && edit->text() == text)
            return edit;
    return nullptr;
}

} // namespace

void qel::renderScreenshots()
{
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& reader = readers.addReader(QStringLiteral("VYKSIM000001"), QStringLiteral("192.168.1.20"));
    Device* device = readers.discover().first();
    LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->open(device);
    qeltest::InMemoryReaderRules rules(reader);

    reader.setValue(QStringLiteral("InputTriggerMode"), QStringLiteral("Hold"));
    reader.setValue(QStringLiteral("InputTriggerSource"), QStringLiteral("TcpServer"));
    reader.setValue(QStringLiteral("TriggerTcpServerPort"), 2001);
    reader.setValue(QStringLiteral("TriggerTcpServerStartCMD"), QStringLiteral("T"));
    reader.setValue(QStringLiteral("TriggerTcpServerStorageImageCMD"), QStringLiteral("SAVE"));
    reader.setValue(QStringLiteral("TriggerStopConfig1Condtion"), QStringLiteral("FrameCount"));
    reader.setValue(QStringLiteral("TriggerStopConfig1FrameCount"), 5);
    reader.setValue(QStringLiteral("TriggerStopConfig2Enable"), true);
    reader.setValue(QStringLiteral("TriggerStopConfig2Condtion"), QStringLiteral("StopCommand"));
    reader.setValue(QStringLiteral("TriggerStopConfig2TcpServerPort"), 2001);
    reader.setValue(QStringLiteral("TriggerStopConfig2TcpServerStopCMD"), QStringLiteral("S"));
    rules.apply();
    shot(device, QStringLiteral("LxTriggerConfigWdg"), 1120);
    // A start command typed past its 128 bytes, then Tab into the next row and a click back to correct it: the
    // command stays as typed, outlined red.
    shot(device, QStringLiteral("LxTriggerConfigWdg_RefusedCommand"), 1120, [](QWidget& page) {
        QLineEdit* start = editHolding(page, QStringLiteral("T"));
        if (!start)
            return;
        start->setFocus(Qt::MouseFocusReason);
        start->setText(QStringLiteral("TRIGGER ") + QString(140, QLatin1Char('x')));
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(start, &tab);
        QToolTip::hideText();
        start->setFocus(Qt::MouseFocusReason);
        start->setCursorPosition(0);
    });

    QTranslator chinese;
    if (chinese.load(QCoreApplication::applicationDirPath() +
                     QStringLiteral("/translations/LxTriggerConfigWdg_zh_CN.qm"))) {
        QCoreApplication::installTranslator(&chinese);
        shot(device, QStringLiteral("LxTriggerConfigWdg_zh_CN"), 1120);
        QCoreApplication::removeTranslator(&chinese);
    }

    reader.setValue(QStringLiteral("InputTriggerMode"), QStringLiteral("None"));
    rules.apply();
    shot(device, QStringLiteral("LxTriggerConfigWdg_None"), 480);
    LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->close(device);
}

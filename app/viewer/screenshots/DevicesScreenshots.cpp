// Pictures of device management: the IP configuration dialog (static, with a reader the adapter cannot reach), the
// time dialog on both of its pages, and the tip of a connection under way with its Cancel button.
#include "devices/IpConfigWidget.h"
#include "devices/RunTaskWithTip.h"
#include "devices/TimeCalibrationWidget.h"
#include "frame/ProgramGlobals.h"

#include "qel/Screenshot.h"

#include <lxviewercore/IDeviceManager.h>

#include <LxCommonGUI/LxDateTimeLineEdit.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <arpa/inet.h>

#ifdef QEL_WITH_IN_MEMORY_READER
#include "qeltest/InMemoryReader.h"
#endif

namespace {

// The dialog with the calendar that a press into Configuration Time opens, as they lie on the screen: above the
// field, where under it the calendar would cover Save.
void timeCalendarPicture(TimeCalibrationWidget& dialog)
{
    // The offset is half of the 430 x 250 that renderDevicesScreenshots gives the dialog, so the
    // dialog lands in the middle of the usable screen area. A change of that size has to be
    // repeated here.
    dialog.move(QGuiApplication::primaryScreen()->availableGeometry().center() - QPoint(215, 125));
    dialog.show();
    auto* time = dialog.findChild<LxViewer::LxDateTimeLineEdit*>(QStringLiteral("timeLineEdit"));
    // A made-up press at (20, 15) inside the field, with the matching global point, stands for the
    // user's click. sendEvent delivers it before returning, so the search below can look for the
    // calendar at once.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 15), time->mapToGlobal(QPoint(20, 15)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(time, &press);
    QWidget* calendar = nullptr;
    // The calendar is told from the field's ordinary children by being a window of its own that is
    // visible. Hidden popups are passed over, and of several visible ones the last found is taken.
    for (QWidget* child : time->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isWindow() && child->isVisible())
            calendar = child;
    if (!calendar) {
        qel::reportScreenshotFailure(QStringLiteral("the time field opened no calendar"));
        return;
    }
    QCoreApplication::processEvents();
    // The picture covers the rectangle around both windows, and both are drawn at their offset
    // from its top left corner. With the dialog at (100, 300) and the calendar at (120, 80), the
    // area starts at (100, 80), the dialog goes to (0, 220) and the calendar to (20, 0).
    const QRect area = dialog.frameGeometry().united(calendar->frameGeometry());
    QPixmap picture(area.size());
    picture.fill(QColor(200, 200, 200));
    QPainter painter(&picture);
    painter.drawPixmap(dialog.frameGeometry().topLeft() - area.topLeft(), dialog.grab());
    painter.drawPixmap(calendar->frameGeometry().topLeft() - area.topLeft(), calendar->grab());
    // Painting ends here so that the pixmap is no longer being drawn on when the label below takes
    // its copy.
    painter.end();
    calendar->close();
    QLabel shown;
    shown.setPixmap(picture);
    shown.resize(picture.size());
    qel::saveScreenshot(shown, QStringLiteral("TimeCalibrationWidget_Calendar"));
}

} // namespace

void renderDevicesScreenshots()
{
#ifdef QEL_WITH_IN_MEMORY_READER
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& reader = readers.addReader(QStringLiteral("VYKSIM000001"), QStringLiteral("10.0.0.5"));
    _QEL_DEVICE_INFO_ info = reader.info();
    info.transport.gige.currentIp = inet_addr("10.0.0.5");
    info.transport.gige.currentSubnetMask = inet_addr("255.255.255.0");
    info.transport.gige.defaultGateway = inet_addr("10.0.0.1");
    info.transport.gige.adapterIp = inet_addr("192.168.1.10");
    info.transport.gige.adapterMask = inet_addr("255.255.255.0");
    reader.setInfo(info);
    // The first part of the address is in the lowest byte: C0 is 192, A8 is 168, 01 is 1 and 0A is
    // 10.
    reader.setValue(QStringLiteral("NTPServer"), qint64(0x0A01A8C0)); // 192.168.1.10
    reader.setValue(QStringLiteral("NTPCheckPeriod"), qint64(12));
    // value(0) gives a null pointer on an empty list, where first() would be undefined.
    Device* device = readers.discover().value(0);
    {
        // The IP dialog is pictured before the device is opened, and the block destroys it before
        // the open below.
        IpConfigWidget dialog(device, QStringLiteral("IP Config"), nullptr);
        dialog.resize(440, 300);
        qel::saveScreenshot(dialog, QStringLiteral("IpConfigWidget"));
    }
    deviceManager->open(device);
#else
    Device* device = nullptr;
#endif
    TimeCalibrationWidget dialog(device, nullptr);
    dialog.setAdjustDialogSizeEnable(false);
    dialog.setButtonTypes(LxViewer::LxBaseWidget::CloseButton);
    dialog.resize(430, 250);
    qel::saveScreenshot(dialog, QStringLiteral("TimeCalibrationWidget"));
    timeCalendarPicture(dialog);
    // A typed time that is none, at Save: the dialog stays, the field outlined red.
    auto* time = dialog.findChild<LxViewer::LxDateTimeLineEdit*>(QStringLiteral("timeLineEdit"));
    // The valid text is kept, so that the refused one typed next can be replaced before the NTP
    // page is pictured.
    const QString shownTime = time->text();
    time->setText(QStringLiteral("2025-13-01 08:00:00"));
    // The month 13 makes the text no date. click() runs the connected slots directly, so the
    // refusal is already on the dialog when the picture is taken.
    dialog.findChild<QAbstractButton*>(QStringLiteral("confirmButton"))->click();
    qel::saveScreenshot(dialog, QStringLiteral("TimeCalibrationWidget_Refused"));
    time->setText(shownTime);
    dialog.findChild<QAbstractButton*>(QStringLiteral("radioButtonNTP"))->click();
    qel::saveScreenshot(dialog, QStringLiteral("TimeCalibrationWidget_NTP"));
#ifdef QEL_WITH_IN_MEMORY_READER
    deviceManager->close(device);
#endif

    // The texts are looked up under the context "DeviceManagerWidget", so they come from that
    // context's translations. The tip has no parent and is deleted by hand below.
    LxViewer::LxOperationTipWidget* tip =
        taskwithtip::makeTip(nullptr, QCoreApplication::translate("DeviceManagerWidget", "Connecting device..."));
    taskwithtip::addTipButton(tip, QCoreApplication::translate("DeviceManagerWidget", "Cancel"));
    // The size is worked out after the button has been added, or the button would not be counted
    // in it.
    tip->adjustSize();
    qel::saveScreenshot(*tip, QStringLiteral("ConnectingTip"));
    delete tip;
}

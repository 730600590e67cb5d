/*
 * Runs a modal message box and turns the button that ended it into a yes or no answer.
 */
#include "devicepage/DeviceWidgetSupport.h"

#include <LxCommonGUI/LxMessageBox.h>

#include <QCoreApplication>

namespace devicepage {

bool askConfirmation(QWidget* parent, const QString& text, int level)
{
    using LxViewer::LxMessageBox;
    auto* box = new LxMessageBox(QCoreApplication::translate("DeviceWidget", "Info"), text,
                                 LxMessageBox::MessageLevel(level), parent);
    box->setAdjustDialogSizeEnable(false);
    box->setButtonText(LxMessageBox::ConfirmButton, QCoreApplication::translate("DeviceWidget", "Confirm"));
    box->setButtonText(LxMessageBox::CancelButton, QCoreApplication::translate("DeviceWidget", "Cancel"));
    // Stays false unless a press of the Confirm button arrives, so a box that ends in another way
    // counts as a refusal.
    bool confirmed = false;
    QObject::connect(box, &LxMessageBox::buttonPress, box, [box, &confirmed](LxMessageBox::ButtonType type) {
        confirmed = type == LxMessageBox::ConfirmButton;
        box->accept();
    });
    box->exec();
    box->deleteLater();
    return confirmed;
}

} // namespace devicepage

/*
 * Builds a message box on the stack, with a Cancel button only when a text for it was passed, and
 * returns the result of its modal run.
 */
#include "MessageBoxes.h"

namespace MessageBoxes {

int run(const QString& title, const QString& text, LxViewer::LxMessageBox::MessageLevel level, const QString& confirm,
        const QString& cancel)
{
    using LxViewer::LxMessageBox;
    LxMessageBox box(title, text, level, nullptr);
    LxMessageBox::ButtonTypes buttons = LxMessageBox::ConfirmButton;
    if (!cancel.isEmpty())
        buttons |= LxMessageBox::CancelButton;
    box.setButtonTypes(buttons);
    box.setButtonText(LxMessageBox::ConfirmButton, confirm);
    if (!cancel.isEmpty())
        box.setButtonText(LxMessageBox::CancelButton, cancel);
    // Any button other than Cancel accepts. The box is also the connection's context, so the
    // lambda cannot outlive the box it captures by reference.
    QObject::connect(&box, &LxMessageBox::buttonPress, &box, [&box](LxMessageBox::ButtonType type) {
        if (type == LxMessageBox::CancelButton)
            box.reject();
        else
            box.accept();
        box.close();
    });
    return box.exec();
}

} // namespace MessageBoxes

#pragma once

#include "frame/StandardWidget.h"

class QLabel;
namespace LxViewer {
class LxToggleSwitch;
}

// Switches the program password on and off and changes it; always shows what the store holds.
class PermissionWidget : public StandardWidget {
    Q_OBJECT
public:
    explicit PermissionWidget(QWidget* parent);

private slots:
    void onPasswordSwitchButtonClicked(bool checked);
    void onModifyButtonClicked();

private:
    void refreshPasswordState();
    // Runs a sub-dialog modally over this one, at its position, and deletes it afterwards.
    void runSubDialog(StandardWidget* dialog, const QSize& size);

    QLabel* m_enableLabel;
    QLabel* m_modifyLabel;
    LxViewer::LxToggleSwitch* m_passwordSwitch;
    QPushButton* m_modifyButton;
};

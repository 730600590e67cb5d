/*
 * Shows whether a program password is set and runs the dialogs that set, remove or change it. The
 * store is the only record of that state: after the switch is used, the controls are loaded from
 * it again instead of trusting the click. Removing or changing a password first goes through
 * InputPasswordWidget, and only its validatorSuccess lets the change go on.
 */
#include "frame/PermissionWidget.h"

#include "frame/InputPasswordWidget.h"
#include "frame/NewPasswordWidget.h"
#include "frame/PasswordStore.h"

#include <LxCommonGUI/LxToggleSwitch.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PermissionWidget::PermissionWidget(QWidget* parent)
    : StandardWidget(tr("Permission"), parent), m_enableLabel(new QLabel(tr("Enable Password"), this)),
      m_modifyLabel(new QLabel(tr("Modify Password"), this)), m_passwordSwitch(new LxViewer::LxToggleSwitch(this)),
      m_modifyButton(new QPushButton(tr("Modify"), this))
{
    m_enableLabel->setFixedWidth(120);
    m_modifyLabel->setFixedWidth(120);
    m_passwordSwitch->setObjectName(QStringLiteral("passwordSwitch"));
    m_passwordSwitch->setFixedSize(60, 28);
    m_modifyButton->setObjectName(QStringLiteral("modifyButton"));
    m_modifyButton->setFixedHeight(28);
    m_modifyButton->setStyleSheet(
        QStringLiteral("QPushButton:hover{ border: 1px solid rgb(75, 210, 149); }QPushButton{ background-color: "
                       "rgba(55, 56, 58, 0.2); border-radius: 3px; }"));

    auto* row1 = new QHBoxLayout;
    row1->addWidget(m_enableLabel);
    row1->addWidget(m_passwordSwitch);
    row1->addStretch();
    auto* row2 = new QHBoxLayout;
    row2->addWidget(m_modifyLabel);
    row2->addWidget(m_modifyButton);
    auto* outer = new QVBoxLayout(contentArea());
    outer->addLayout(row1);
    outer->addLayout(row2);
    outer->setContentsMargins(20, 25, 20, 25);
    outer->setSpacing(15);

    refreshPasswordState();
    // Each change takes effect in its own sub-dialog, so there is nothing here to confirm or
    // cancel.
    buttonRow()->hide();
    connect(m_passwordSwitch, &LxViewer::LxToggleSwitch::toggled, this,
            &PermissionWidget::onPasswordSwitchButtonClicked);
    connect(m_modifyButton, &QPushButton::clicked, this, &PermissionWidget::onModifyButtonClicked);
}

void PermissionWidget::refreshPasswordState()
{
    const bool hasPassword = !readLoginPassword().isEmpty();
    {
        // Otherwise setting the switch could reach onPasswordSwitchButtonClicked and open a dialog
        // as if the user had clicked.
        const QSignalBlocker blocker(m_passwordSwitch);
        m_passwordSwitch->setIsToggled(hasPassword);
    }
    m_modifyLabel->setVisible(hasPassword);
    m_modifyButton->setVisible(hasPassword);
}

void PermissionWidget::runSubDialog(StandardWidget* dialog, const QSize& size)
{
    dialog->resize(size);
    dialog->move(pos());
    dialog->exec();
    dialog->deleteLater();
}

void PermissionWidget::onPasswordSwitchButtonClicked(bool checked)
{
    if (checked) {
        runSubDialog(new SettingPasswordWidget(window()), QSize(360, 230));
    } else {
        auto* input = new InputPasswordWidget(window());
        connect(input, &InputPasswordWidget::validatorSuccess, this, [] { writeLoginPassword(QString()); });
        runSubDialog(input, QSize(360, 190));
    }
    // A sub-dialog closed without success leaves the store as it was, and this puts the switch
    // back to match.
    refreshPasswordState();
}

void PermissionWidget::onModifyButtonClicked()
{
    bool verified = false;
    auto* input = new InputPasswordWidget(window());
    // Capturing the local by reference works because runSubDialog returns only after the dialog
    // has closed.
    connect(input, &InputPasswordWidget::validatorSuccess, input, [&verified] { verified = true; });
    runSubDialog(input, QSize(360, 190));
    if (!verified)
        return;
    // No refresh is needed afterwards: this dialog confirms only non-empty texts, so a password
    // stays set whether it is changed or not.
    runSubDialog(new ModifyPasswordWidget(window()), QSize(360, 230));
}

/*
 * Builds a small password form whose confirm button follows the text field and whose check is left
 * to checkLoginPassword. An accepted password emits the signal and closes the form, while a
 * rejected one leaves it open with a message.
 */
#include "frame/InputPasswordWidget.h"

#include "frame/PasswordLineEdit.h"
#include "frame/PasswordStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

InputPasswordWidget::InputPasswordWidget(QWidget* parent)
    : StandardWidget(tr("Input Password"), parent), m_label(new QLabel(tr("Password"), this)),
      m_passwordEdit(new PasswordLineEdit(this)), m_messageLabel(new QLabel(this))
{
    m_label->setFixedWidth(120);
    m_passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    m_passwordEdit->setFixedHeight(28);
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    m_messageLabel->setFixedHeight(20);
    m_messageLabel->setStyleSheet(QStringLiteral("color: red;"));

    auto* row1 = new QHBoxLayout;
    row1->addWidget(m_label);
    row1->addWidget(m_passwordEdit);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(m_messageLabel);
    // The left margin equals the label's fixed width, which puts the message under the input field
    // rather than under the label.
    row2->setContentsMargins(120, 0, 0, 0);
    auto* outer = new QVBoxLayout(contentArea());
    outer->addLayout(row1);
    outer->addLayout(row2);
    outer->setContentsMargins(20, 25, 20, 10);
    outer->setSpacing(2);

    // Set by hand because the field starts empty and textChanged fires only once the text changes.
    confirmButton()->setEnabled(false);
    cancelButton()->hide();
    connect(confirmButton(), &QPushButton::clicked, this, &InputPasswordWidget::onConfirmButtonClicked);
    connect(m_passwordEdit, &QLineEdit::textChanged, this, &InputPasswordWidget::onInputTextChanged);
}

void InputPasswordWidget::onInputTextChanged()
{
    confirmButton()->setEnabled(!m_passwordEdit->text().isEmpty());
}

void InputPasswordWidget::onConfirmButtonClicked()
{
    if (checkLoginPassword(m_passwordEdit->text())) {
        emit validatorSuccess();
        close();
        return;
    }
    // The message stays until the form closes; typing does not clear it.
    m_messageLabel->setText(tr("Wrong password, try again!"));
}

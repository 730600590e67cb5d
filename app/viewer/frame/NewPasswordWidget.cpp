/*
 * Builds the two-field password dialog and hands an agreed entry to the password store. Each edit
 * in either field re-evaluates the confirm button, and a click on it compares the texts: a
 * mismatch shows a message and keeps the dialog open, a match goes to writeLoginPassword and
 * closes it. The two subclasses add only their texts.
 */
#include "frame/NewPasswordWidget.h"

#include "frame/PasswordLineEdit.h"
#include "frame/PasswordStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

NewPasswordWidget::NewPasswordWidget(const Texts& texts, QWidget* parent)
    : StandardWidget(texts.title, parent), m_firstLabel(new QLabel(texts.firstLabel, this)),
      m_secondLabel(new QLabel(texts.secondLabel, this)), m_firstEdit(new PasswordLineEdit(this)),
      m_secondEdit(new PasswordLineEdit(this)), m_messageLabel(new QLabel(this)), m_mismatchText(texts.mismatch)
{
    m_firstLabel->setFixedWidth(120);
    m_secondLabel->setFixedWidth(120);
    m_firstEdit->setObjectName(QStringLiteral("firstPasswordEdit"));
    m_secondEdit->setObjectName(QStringLiteral("secondPasswordEdit"));
    m_firstEdit->setFixedHeight(28);
    m_secondEdit->setFixedHeight(28);
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    m_messageLabel->setFixedHeight(18);
    m_messageLabel->setStyleSheet(QStringLiteral("color: red;"));

    auto* row1 = new QHBoxLayout;
    row1->addWidget(m_firstLabel);
    row1->addWidget(m_firstEdit);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(m_secondLabel);
    row2->addWidget(m_secondEdit);
    auto* row3 = new QHBoxLayout;
    row3->addWidget(m_messageLabel);
    row3->setContentsMargins(135, 0, 0, 0);
    row3->setSpacing(2);
    auto* inner = new QVBoxLayout;
    // The message sits in one group with the second field, so the 15 pixels between the outer rows
    // do not separate them.
    inner->addLayout(row2);
    inner->addLayout(row3);
    auto* outer = new QVBoxLayout(contentArea());
    outer->addLayout(row1);
    outer->addLayout(inner);
    outer->setContentsMargins(20, 25, 20, 25);
    outer->setSpacing(15);

    // Both fields start empty and no textChanged has fired yet, so the disabled state has to be
    // set by hand.
    confirmButton()->setEnabled(false);
    cancelButton()->hide();
    connect(m_firstEdit, &QLineEdit::textChanged, this, &NewPasswordWidget::onInputTextChanged);
    connect(m_secondEdit, &QLineEdit::textChanged, this, &NewPasswordWidget::onInputTextChanged);
    connect(confirmButton(), &QPushButton::clicked, this, &NewPasswordWidget::onConfirmButtonClicked);
}

void NewPasswordWidget::onInputTextChanged()
{
    // Only emptiness is tested here; the length and character limits come from the validator
    // inside PasswordLineEdit.
    confirmButton()->setEnabled(!m_firstEdit->text().isEmpty() && !m_secondEdit->text().isEmpty());
}

void NewPasswordWidget::onConfirmButtonClicked()
{
    if (m_firstEdit->text() != m_secondEdit->text()) {
        m_messageLabel->setText(m_mismatchText);
        return;
    }
    writeLoginPassword(m_firstEdit->text());
    close();
}

// tr() is static and so usable before the base exists; it looks the texts up under this class's
// name, separately from those of ModifyPasswordWidget.
SettingPasswordWidget::SettingPasswordWidget(QWidget* parent)
    : NewPasswordWidget(
          {tr("Setting Password"), tr("Setting Password"), tr("Confirm Password"), tr("Passwords don't match.")},
          parent)
{
}

ModifyPasswordWidget::ModifyPasswordWidget(QWidget* parent)
    : NewPasswordWidget(
          {tr("Modify Password"), tr("New Password"), tr("Confirm Password"), tr("Passwords don't match.")}, parent)
{
}

/*
 * Builds a form with one name field, an error line and Confirm and Cancel buttons, and reports the
 * result through a single signal. A text change runs one check that sets the error text, the
 * field's border and the Confirm button together, so the three agree. Confirm checks again, this
 * time with the validator too, before it emits the name. Set the taken names before the name,
 * because setting the name checks it against that list at once.
 */
#include "projects/CopyProjectWidget.h"

#include "frame/ProgramGlobals.h"
#include "projects/ProjectValidators.h"

#include <LxCommonGUI/LxLineEdit.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char* const kButtonStyle =
    "QPushButton:hover{ border: 1px solid rgb(75, 210, 149); }QPushButton{ width: 60px; height: 30px; "
    "background-color: rgba(55, 56, 58, 0.2); border-radius: 3px; }";
const char* const kDisabledStyle = "QPushButton:disabled{ background-color: #cccccc; color: #666666; }";
const char* const kErrorEdit = "border: 1px solid red; border-radius: 3px;";
const char* const kNormalEdit =
    "QLineEdit[LxLineEdit=true]{ border: 1px solid rgba(55, 56, 58, 0.6); border-radius: 3px; }"
    "QLineEdit[LxLineEdit=true]:hover{ border: 1px solid rgb(75, 210, 149); }";
} // namespace

CopyProjectWidget::CopyProjectWidget(const QString& title, QWidget* parent)
    : LxViewer::LxBaseWidget(title, parent), m_nameLabel(new QLabel(tr("Project Name"))),
      m_nameEdit(new LxViewer::LxLineEdit()), m_errorLabel(new QLabel()), m_contents(new QWidget()),
      m_fields(new QWidget()), m_buttonBar(new QWidget()), m_confirmButton(new QPushButton(tr("Confirm"))),
      m_cancelButton(new QPushButton(tr("Cancel")))
{
    setButtonTypes(CloseButton);
    setAdjustDialogSizeEnable(false);
    m_contents->setStyleSheet(QStringLiteral("background-color: rgb(240,240,240);"));
    m_nameLabel->setFixedWidth(100);
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_nameEdit->setValidator(projectNameValidator);
    m_errorLabel->setStyleSheet(QStringLiteral("color: red; font: 12px;"));
    m_errorLabel->setTextFormat(Qt::PlainText);

    auto* fields = new QVBoxLayout(m_fields);
    auto* nameRow = new QHBoxLayout();
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->addWidget(m_nameLabel);
    nameRow->addWidget(m_nameEdit);
    auto* errorRow = new QHBoxLayout();
    // The left margin of 110 clears the name label, fixed at 100 wide, so the error stands under
    // the edit field.
    errorRow->setContentsMargins(110, 0, 0, 0);
    errorRow->addWidget(m_errorLabel);
    fields->addStretch();
    fields->addLayout(nameRow);
    fields->addLayout(errorRow);
    fields->addStretch();

    m_buttonBar->setFixedHeight(45);
    m_buttonBar->setStyleSheet(QStringLiteral("background-color: white;"));
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_confirmButton->setStyleSheet(QLatin1String(kButtonStyle) + QLatin1String(kDisabledStyle));
    m_cancelButton->setStyleSheet(QLatin1String(kButtonStyle));
    auto* buttons = new QHBoxLayout(m_buttonBar);
    buttons->setContentsMargins(0, 0, 10, 0);
    buttons->setSpacing(15);
    buttons->addStretch();
    buttons->addWidget(m_confirmButton);
    buttons->addWidget(m_cancelButton);

    auto* contents = new QVBoxLayout(m_contents);
    contents->setContentsMargins(0, 0, 0, 0);
    contents->setSpacing(0);
    contents->addWidget(m_fields);
    contents->addWidget(m_buttonBar);
    setContentsWidget(m_contents);

    // No check has run yet at this point: Confirm stays enabled until the first text is set or
    // typed, and its slot refuses an empty field itself.
    connect(m_nameEdit, &QLineEdit::textChanged, this, &CopyProjectWidget::onEditTextChanged);
    connect(m_confirmButton, &QPushButton::clicked, this, &CopyProjectWidget::onConfirmButtonClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &CopyProjectWidget::onCancelButtonClicked);
}

void CopyProjectWidget::setProjectNames(const QStringList& names)
{
    // Text already in the field is not checked against the new list until it changes or Confirm is
    // pressed.
    m_names = names;
}

void CopyProjectWidget::setProjectName(const QString& name)
{
    m_nameEdit->setText(name);
    onEditTextChanged(name); // also when the text was there already
}

// Tests only for an empty or a taken name. The comparison is exact and case-sensitive: with
// "Line1" in the list, "Line1" is refused and "line1" passes.
void CopyProjectWidget::onEditTextChanged(const QString& text)
{
    QString error;
    if (text.isEmpty())
        error = tr("Project name cannot be empty");
    else if (m_names.contains(text))
        error = tr("Project name conflict");
    m_errorLabel->setText(error);
    m_nameEdit->setStyleSheet(QLatin1String(error.isEmpty() ? kNormalEdit : kErrorEdit));
    m_confirmButton->setEnabled(error.isEmpty());
}

void CopyProjectWidget::onConfirmButtonClicked()
{
    // Text put in by the program passes the editor unchecked: the name rules are applied here.
    QString text = m_nameEdit->text();
    // validate() takes the text and the position by reference, so both must be local variables.
    // Only Acceptable passes; an Intermediate text, which the editor tolerates during typing, is
    // refused.
    int position = 0;
    if (text.isEmpty() || m_names.contains(text) ||
        projectNameValidator->validate(text, position) != QValidator::Acceptable) {
        // This finds the message for an empty or taken name. If it leaves no error, the validator
        // alone refused the text, and the general message is set below.
        onEditTextChanged(text);
        if (m_errorLabel->text().isEmpty()) {
            m_errorLabel->setText(tr("Project name is not valid"));
            m_nameEdit->setStyleSheet(QLatin1String(kErrorEdit));
            m_confirmButton->setEnabled(false);
        }
        return;
    }
    // An empty name cannot get here, so listeners can take an empty text as Cancel.
    emit inputNameFinish(text);
    close();
}

void CopyProjectWidget::onCancelButtonClicked()
{
    emit inputNameFinish(QString());
    close();
}

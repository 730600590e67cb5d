/*
 * Lets the user put together a file-name rule by typing or by ticking token boxes, and accepts it
 * only after a check. The caller sets the starting rule, runs the dialog and reads nameRule() once
 * it was accepted. A click on a box goes through tokenClicked to functions that work out the new
 * text and cursor position, which are then put into the editor; Save goes through checkNameRule
 * and either closes the dialog or shows the problem.
 */
#include "FtpNameRule.h"

#include "PageRules.h"

#include "ui_FtpNameRule.h"

#include <QTextCursor>

namespace {

const QString kButtonStyle = QStringLiteral(
    "QPushButton:hover{ border: 1px solid rgb(75, 210, 149); }QPushButton{ width: 60px; height: 30px; "
    "background-color: rgba(55, 56, 58, 0.2); border-radius: 3px; }QPushButton:disabled{ background-color: "
    "#cccccc; color: #666666; }");

} // namespace

FtpNameRule::FtpNameRule(QWidget* parent)
    : LxViewer::LxBaseWidget(parent), m_contents(new QWidget), ui(new Ui::FtpNameRule)
{
    setTitle(tr("File Naming Convention"));
    ui->setupUi(m_contents);
    ui->save_pushButton->setStyleSheet(kButtonStyle);
    ui->cancel_pushButton->setStyleSheet(kButtonStyle);
    ui->bottomWidget->setStyleSheet(QStringLiteral("background-color: white;"));
    ui->backgroundWidget->setStyleSheet(QStringLiteral("background-color: rgb(240,240,240);"));
    ui->plainTextEdit->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { background: transparent; border: 1px solid rgb(55, 56, 58); padding: 2px; border-radius: "
        "3px;}QPlainTextEdit:focus { border: 1px solid rgb(75, 210, 149);}"));
    ui->ruleProblem_label->setStyleSheet(QStringLiteral("color: rgb(220, 60, 60);"));
    setContentsWidget(m_contents);
    // The position in this list is the token index given to holdsToken, insertToken and
    // removeToken, so the order must match theirs; moving an entry would tie a box to another
    // token.
    m_boxes = {ui->currentTime_checkBox,      ui->triggerTime_checkBox, ui->triggerCnt_checkBox,
               ui->IncrementalIndex_checkBox, ui->FrameNumber_checkBox, ui->ParamterSetID_checkBox,
               ui->DetectionResult_checkBox,  ui->codeString_checkBox,  ui->codeType_checkBox};
    connect(ui->save_pushButton, &QPushButton::clicked, this, &FtpNameRule::save);
    // Cancel closes without a check and leaves the edited text in place, so a caller has to look
    // at the dialog's result before it uses nameRule().
    connect(ui->cancel_pushButton, &QPushButton::clicked, this, &FtpNameRule::reject);
    for (int i = 0; i < m_boxes.size(); ++i)
        connect(m_boxes[i], &QCheckBox::clicked, this, [this, i](bool checked) { tokenClicked(i, checked); });
}

FtpNameRule::~FtpNameRule()
{
    delete ui;
}

void FtpNameRule::setNameRule(const QString& rule)
{
    ui->plainTextEdit->insertPlainText(rule);
    // The loop only ticks boxes and does not clear them, so ticks from an earlier call would
    // remain. setChecked does not emit clicked, so no token is inserted a second time.
    for (int i = 0; i < m_boxes.size(); ++i)
        if (commpage::holdsToken(rule, i))
            m_boxes[i]->setChecked(true);
}

QString FtpNameRule::nameRule() const
{
    return ui->plainTextEdit->toPlainText();
}

QCheckBox* FtpNameRule::tokenBox(int index) const
{
    // An index outside the list gives null.
    return m_boxes.value(index);
}

QPlainTextEdit* FtpNameRule::ruleEdit() const
{
    return ui->plainTextEdit;
}

QAbstractButton* FtpNameRule::saveButton() const
{
    return ui->save_pushButton;
}

QAbstractButton* FtpNameRule::cancelButton() const
{
    return ui->cancel_pushButton;
}

QString FtpNameRule::problemText() const
{
    return ui->ruleProblem_label->text();
}

void FtpNameRule::tokenClicked(int index, bool checked)
{
    // Without a selection, start and end are both the cursor position, so one call serves both
    // cases.
    QTextCursor cursor = ui->plainTextEdit->textCursor();
    const commpage::TextEdit edit =
        checked ? commpage::insertToken(nameRule(), cursor.selectionStart(), cursor.selectionEnd(), index)
                : commpage::removeToken(nameRule(), index);
    // Replacing the whole text sends the cursor back to the start, so it is fetched anew and moved
    // to the position worked out with the edit; otherwise typing would go on at the front of the
    // rule.
    ui->plainTextEdit->setPlainText(edit.text);
    cursor = ui->plainTextEdit->textCursor();
    cursor.setPosition(edit.cursor);
    // textCursor() gives a copy, so the move takes effect only once the cursor is handed back.
    ui->plainTextEdit->setTextCursor(cursor);
}

void FtpNameRule::save()
{
    // Only None closes the dialog. The other cases leave the rule as typed, so the user can
    // correct it and save again; a new kind of problem needs a case with its own text here.
    switch (commpage::checkNameRule(nameRule())) {
    case commpage::RuleProblem::None:
        // Removes the message of an earlier refused Save, so problemText() is empty after success.
        ui->ruleProblem_label->clear();
        accept();
        return;
    case commpage::RuleProblem::ControlCharacter:
        ui->ruleProblem_label->setText(tr("The rule holds a line break or another control character."));
        break;
    case commpage::RuleProblem::PathSeparator:
        ui->ruleProblem_label->setText(tr("The rule holds \"/\" or \"\\\", which would name a folder."));
        break;
    case commpage::RuleProblem::ReservedCharacter:
        ui->ruleProblem_label->setText(tr("Outside its tokens the rule holds one of < > : \" | ? *."));
        break;
    case commpage::RuleProblem::TooLong:
        ui->ruleProblem_label->setText(tr("The rule is longer than the reader takes (1023 bytes)."));
        break;
    }
}

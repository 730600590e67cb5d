/*
 * Keeps three views of one output format in step: its text, the token check boxes and the insert
 * settings held by the reader. The text is the master: a box, the ASCII table or typing changes
 * it, and the resulting textChanged signal recomputes the boxes. Code that sets a control blocks
 * that control's signals, so the handlers for user actions do not run and edit the text or convert
 * the insert texts a second time. An edit starts with setFormatContent and then setFormatIndex,
 * because the first resets the controls that the second fills.
 */
#include "FormatEditWidget.h"
#include "ui_FormatEditWidget.h"

#include "AsciiTableInterface.h"
#include "AsciiTableWidget.h"
#include "DataProcessStyle.h"
#include "DialogPlacement.h"
#include "FeatureIo.h"
#include "FormatText.h"
#include "MessageBoxes.h"

#include <lxviewercore/IDeviceManager.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTimer>

namespace {

// Time between hiding the editor on Cancel and asking the dialog to close.
constexpr int kCloseDelayMs = 50;

} // namespace

FormatEditWidget::FormatEditWidget(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::FormatEditWidget>()), m_asciiTable(nullptr)
{
    // Has to run first: it creates the check boxes that the loop below finds by object name, and
    // it connects the on_pushButtonA slots by their names.
    ui->setupUi(this);
    m_asciiTable = new AsciiTableInterface(this);
    for (const FormatText::Token& token : FormatText::tokens()) {
        // Every objectName in the token table must name a check box of the form, since the pointer
        // found is used without a test.
        auto* box = findChild<QCheckBox*>(QLatin1String(token.objectName));
        const int number = token.box;
        connect(box, &QCheckBox::stateChanged, this, [this, number](int state) { tokenBoxChanged(number, state); });
    }
    connect(m_asciiTable, &AsciiTableInterface::sendCharSignal, this, &FormatEditWidget::recvCharSlot);
    connect(ui->comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FormatEditWidget::IndexChangedSlot);
    connect(ui->plainTextEdit, &QPlainTextEdit::textChanged, this, &FormatEditWidget::plaintextChangedSlot);
    ui->frame->setStyleSheet(QStringLiteral("#frame { border:1px solid #828790; border-radius: 2px;}"));
    DataProcessStyle::applyActionButtons(this);
}

FormatEditWidget::~FormatEditWidget() = default;

void FormatEditWidget::setIDevice(Device* device)
{
    m_device = device;
}

// Handles a click on a token box. The text is changed here and the boxes follow through
// plaintextChangedSlot, so checking box 1 also checks box 22, which has the same token, and
// unchecking either clears both. Box numbers start at 1 and table positions at 0, hence the
// subtraction.
void FormatEditWidget::tokenBoxChanged(int box, int state)
{
    const QString token = QLatin1String(FormatText::tokens()[static_cast<std::size_t>(box - 1)].text);
    const QString text = ui->plainTextEdit->toPlainText();
    if (state != Qt::Unchecked) {
        // Never twice, and always at the end, wherever the cursor stands.
        if (!text.contains(token))
            appendText(token);
        return;
    }
    if (text.contains(token)) {
        // Replacing the whole text puts the cursor at the start and drops the undo history, unlike
        // appendText; the cursor is therefore moved to the end again. Unchecking box 3 turns
        // "a<Code*PPM>b" into "ab".
        ui->plainTextEdit->setPlainText(FormatText::withoutToken(text, token));
        ui->plainTextEdit->moveCursor(QTextCursor::End);
    }
}

void FormatEditWidget::appendText(const QString& text)
{
    // A cursor of its own: the user's cursor and the undo history stay.
    QTextCursor end(ui->plainTextEdit->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
}

void FormatEditWidget::recvCharSlot(QString strAscii)
{
    appendText(strAscii);
}

// Runs on every change of the text, whatever caused it, so typing "<TriggerSN>" by hand checks box
// 7 and breaking one of its characters unchecks it.
void FormatEditWidget::plaintextChangedSlot()
{
    const QVector<bool> states = FormatText::tokenStates(ui->plainTextEdit->toPlainText());
    for (const FormatText::Token& token : FormatText::tokens()) {
        auto* box = findChild<QCheckBox*>(QLatin1String(token.objectName));
        // Without the blocker, setChecked would call tokenBoxChanged, which would edit the text
        // from inside its own change signal.
        const QSignalBlocker blocker(box);
        box->setChecked(states[token.box - 1]);
    }
}

// The presence of a validator serves as the record of the current mode, so repeated calls with the
// same value change nothing. The pattern accepts an empty text.
void FormatEditWidget::applyTypeValidator(bool hex)
{
    for (QLineEdit* edit : {static_cast<QLineEdit*>(ui->lineEdit_2), static_cast<QLineEdit*>(ui->lineEdit_3)}) {
        if (hex && !edit->validator())
            edit->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9a-fA-F]{0,}$")), edit));
        else if (!hex && edit->validator())
            delete edit->validator(); // the line edit forgets a validator that is gone
    }
}

// Converts both insert texts when the user switches the type: index 0 is plain text, index 1
// hexadecimal. "AB" becomes "4142" and turns back into "AB". Any other index, such as the -1 of an
// emptied list, leaves the texts alone. Code that sets the type blocks this slot, because the
// texts it loads or clears are not to be converted.
void FormatEditWidget::IndexChangedSlot(int iIndex)
{
    if (iIndex != 0 && iIndex != 1)
        return;
    const bool hex = iIndex == 1;
    for (QLineEdit* edit : {static_cast<QLineEdit*>(ui->lineEdit_2), static_cast<QLineEdit*>(ui->lineEdit_3)}) {
        const QSignalBlocker blocker(edit);
        edit->setText(hex ? FormatText::textToHex(edit->text()) : FormatText::hexToText(edit->text()));
    }
    applyTypeValidator(hex);
}

// Empties the text and unchecks the boxes directly, with their signals blocked so that
// tokenBoxChanged does not run. Save, Cancel and the start of an edit use it as well as the Clear
// button.
void FormatEditWidget::on_pushButtonA_3_clicked()
{
    ui->plainTextEdit->clear();
    for (const FormatText::Token& token : FormatText::tokens()) {
        auto* box = findChild<QCheckBox*>(QLatin1String(token.objectName));
        const QSignalBlocker blocker(box);
        box->setChecked(false);
    }
}

void FormatEditWidget::resetInsertSettings()
{
    {
        const QSignalBlocker blocker(ui->comboBox);
        ui->comboBox->setCurrentIndex(0);
    }
    // The blocked index change did not reach IndexChangedSlot, so a hexadecimal validator left by
    // the previous format has to be removed here.
    applyTypeValidator(false);
    for (QLineEdit* edit : {static_cast<QLineEdit*>(ui->lineEdit_2), static_cast<QLineEdit*>(ui->lineEdit_3)}) {
        const QSignalBlocker blocker(edit);
        edit->clear();
    }
    for (LxViewer::LxToggleSwitch* toggle : {ui->widget_13, ui->widget_14, ui->widget_15}) {
        const QSignalBlocker blocker(toggle);
        toggle->setIsToggled(false);
    }
}

void FormatEditWidget::focusText()
{
    ui->plainTextEdit->setFocus();
}

// Call this before setFormatIndex: the reset here would wipe insert settings already loaded.
// Setting the text fires plaintextChangedSlot, which checks the boxes of the tokens it holds.
void FormatEditWidget::setFormatContent(const QString& format)
{
    on_pushButtonA_3_clicked();
    resetInsertSettings();
    ui->plainTextEdit->setPlainText(format);
    ui->plainTextEdit->moveCursor(QTextCursor::End);
}

void FormatEditWidget::setFormatIndex(int index)
{
    m_formatIndex = index;
    // Kept for the whole edit: Save decides by this stored value whether to write the insert
    // settings, and does not ask the reader again.
    m_semiconductorMode = FeatureIo::isSemiconductor(m_device);
    ui->widget->setVisible(!m_semiconductorMode);
    ui->widget_2->setVisible(m_semiconductorMode);
    // Nothing is loaded in these cases, so the controls keep the state that setFormatContent gave
    // them.
    if (m_semiconductorMode || index < 1 || index > 8)
        return;

    LxViewer::IDeviceManager* manager = FeatureIo::manager();
    int type = 0, min = 0, max = 0, inc = 0;
    manager->getParamInt(m_device, FeatureIo::formatFeature("EditInsert_%1_TextType", index), type, min, max, inc);
    // A type outside the list is ignored and the shown type stays.
    if (type >= 0 && type < ui->comboBox->count()) {
        const QSignalBlocker blocker(ui->comboBox);
        ui->comboBox->setCurrentIndex(type);
    }
    // Taken from the combo box and not from the type just read, so the validator matches what is
    // shown even when that type was out of range.
    applyTypeValidator(ui->comboBox->currentIndex() == 1);
    const std::pair<const char*, QLineEdit*> texts[] = {{"EditInsert_%1_StartContent", ui->lineEdit_2},
                                                        {"EditInsert_%1_EndContent", ui->lineEdit_3}};
    for (const auto& [feature, edit] : texts) {
        QString value;
        manager->getParamString(m_device, FeatureIo::formatFeature(feature, index), value);
        // The stored text is already in the form of the stored type, hexadecimal digits for index
        // 1, so it is shown without conversion.
        const QSignalBlocker blocker(edit);
        edit->setText(value);
    }
    const std::pair<const char*, LxViewer::LxToggleSwitch*> switches[] = {{"EditInsert_%1_EndEnter", ui->widget_13},
                                                                          {"EditInsert_%1_EndLineFeed", ui->widget_14},
                                                                          {"EditSend_%1_EmptyEnable", ui->widget_15}};
    for (const auto& [feature, toggle] : switches) {
        bool value = false;
        manager->getParamBool(m_device, FeatureIo::formatFeature(feature, index), value);
        const QSignalBlocker blocker(toggle);
        toggle->setIsToggled(value);
    }
}

// Writes the six settings one after another. A refused one is logged and does not stop the rest.
// The insert texts go out as shown, so with type index 1 the reader receives the digits and not
// the bytes they stand for.
void FormatEditWidget::writeInsertSettings()
{
    const int n = m_formatIndex;
    FeatureIo::writeInt(m_device, FeatureIo::formatFeature("EditInsert_%1_TextType", n), ui->comboBox->currentIndex());
    FeatureIo::writeString(m_device, FeatureIo::formatFeature("EditInsert_%1_StartContent", n), ui->lineEdit_2->text());
    FeatureIo::writeString(m_device, FeatureIo::formatFeature("EditInsert_%1_EndContent", n), ui->lineEdit_3->text());
    FeatureIo::writeBool(m_device, FeatureIo::formatFeature("EditInsert_%1_EndEnter", n),
                         ui->widget_13->getIsToggled());
    FeatureIo::writeBool(m_device, FeatureIo::formatFeature("EditInsert_%1_EndLineFeed", n),
                         ui->widget_14->getIsToggled());
    FeatureIo::writeBool(m_device, FeatureIo::formatFeature("EditSend_%1_EmptyEnable", n),
                         ui->widget_15->getIsToggled());
}

void FormatEditWidget::on_pushButtonA_clicked()
{
    const QString text = ui->plainTextEdit->toPlainText();
    // The size comes first: a refused Save leaves the reader as it was.
    if (!FormatText::fitsFormatLimit(text)) {
        MessageBoxes::run(tr("Info"), tr("The content format exceeds the limit, saving failed."),
                          LxViewer::LxMessageBox::Error, tr("Confirm"));
        return;
    }
    // The semiconductor scenario has no insert settings; its text still goes to the format being edited.
    if (!m_semiconductorMode && m_formatIndex >= 1 && m_formatIndex <= 8)
        writeInsertSettings();
    // Comes after the insert settings are written, because the dialog that receives this signal
    // clears the controls while handling it. It is sent even when the reader refused one of those
    // settings.
    emit strFormatChangeSignal(m_formatIndex, text);
}

// Drops the edit without writing to the reader. The controls are emptied while hidden, so the user
// does not see them change.
void FormatEditWidget::on_pushButtonA_2_clicked()
{
    hide();
    on_pushButtonA_3_clicked();
    resetInsertSettings();
    repaint();
    // With this widget as the timer's context, the call is dropped if the editor is destroyed
    // within the delay.
    QTimer::singleShot(kCloseDelayMs, this, [this] { emit subCloseSignal(); });
}

void FormatEditWidget::on_pushButtonA_4_clicked()
{
    // Beside the format text, so the tokens it adds are seen arriving.
    QPlainTextEdit* field = ui->plainTextEdit;
    const QRect fieldOnScreen(field->mapToGlobal(QPoint(0, 0)), field->size());
    // Styling and column fitting come before size() is read, so that the position is computed from
    // the size the table will have.
    m_asciiTable->ensurePolished();
    m_asciiTable->contentWidget()->fitNameColumns();
    m_asciiTable->move(DialogPlacement::besideField(fieldOnScreen, m_asciiTable->size()));
    m_asciiTable->exec();
}

void FormatEditWidget::languageChangeSlot()
{
    // The form empties and refills the type list: with its signals blocked and its index kept, no insert text is
    // converted and the shown type stays.
    const int type = ui->comboBox->currentIndex();
    {
        const QSignalBlocker blocker(ui->comboBox);
        ui->retranslateUi(this);
        ui->comboBox->setCurrentIndex(type);
    }
    // The table is a separate window that this form's retranslateUi does not reach.
    m_asciiTable->languageChangeSlot();
}

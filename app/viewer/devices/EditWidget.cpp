/*
 * Keeps the full text in m_storedText and shows it either as a label shortened to the widget's
 * width or in a line edit. In label mode, entering with the mouse reveals the edit button, its
 * click swaps the label for the line edit, and finishing the edit swaps them back and emits
 * editFinished if the text differs. In line-edit mode the hover handling and the shortening are
 * skipped, and text() reads the line edit instead of the stored text.
 */
#include "devices/EditWidget.h"

#include <LxCommonGUI/LxLineEdit.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QValidator>

namespace {
// Shared by every editor: losing the focus while a finished edit is being reported (a message box of the
// receiver takes it) must not report it a second time.
bool editFinishing = false;
} // namespace

EditWidget::EditWidget(QWidget* parent)
    : QWidget(parent), m_label(new QLabel(this)), m_lineEdit(new LxViewer::LxLineEdit(this)),
      m_editButton(new QPushButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    layout->addWidget(m_label);
    layout->addWidget(m_lineEdit);
    layout->addWidget(m_editButton);
    layout->addStretch();
    // Names come from the reader: shown as they are, never as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lineEdit->setAlignment(Qt::AlignCenter);
    m_editButton->setFixedSize(14, 14);
    // Without a focus policy a click leaves the focus where it was until onButtonClicked gives it
    // to the line edit.
    m_editButton->setFocusPolicy(Qt::NoFocus);
    m_lineEdit->hide();
    m_editButton->hide();
    connect(m_editButton, &QPushButton::clicked, this, &EditWidget::onButtonClicked);
    connect(m_lineEdit, &QLineEdit::editingFinished, this, &EditWidget::onLineEditFinished);
}

EditWidget::~EditWidget() = default;

void EditWidget::setText(const QString& text)
{
    m_storedText = text;
    if (m_lineEditMode) {
        // Blocked so that listeners of the line edit's textChanged do not take a text set by code
        // for typing. The earlier block state is put back, in case a caller had blocked it
        // already.
        const bool blocked = m_lineEdit->blockSignals(true);
        m_lineEdit->setText(text);
        m_lineEdit->blockSignals(blocked);
        return;
    }
    showElided();
}

QString EditWidget::text() const
{
    return m_lineEditMode ? m_lineEdit->text() : m_storedText;
}

void EditWidget::setRenameEnabled(bool enabled)
{
    m_renameEnabled = enabled;
    if (!enabled && !m_lineEditMode) {
        m_editButton->hide();
        m_label->show();
    }
}

// Call this before setText: the stored text is not copied into the line edit here, and text()
// reads the line edit from now on.
void EditWidget::setLineEditMode()
{
    m_lineEditMode = true;
    m_label->hide();
    m_editButton->hide();
    m_lineEdit->show();
}

void EditWidget::setValidator(const QValidator* validator)
{
    m_lineEdit->setValidator(validator);
}

const QValidator* EditWidget::validator() const
{
    return m_lineEdit->validator();
}

void EditWidget::enterEvent(QEvent* event)
{
    if (!m_lineEditMode && m_renameEnabled && m_lineEdit->isHidden()) {
        // Styled on its first showing: tables hold many editors whose button never shows.
        if (m_editButton->styleSheet().isEmpty())
            m_editButton->setStyleSheet(QStringLiteral(
                "QPushButton{border:none;image:url(:/resources/icons/edit/normal.png);}"
                "QPushButton:hover{image:url(:/resources/icons/edit/hover.png);}"
                "QPushButton:pressed{image:url(:/resources/icons/edit/click.png);}"));
        m_editButton->show();
        m_lineEdit->setReadOnly(false);
    }
    QWidget::enterEvent(event);
}

void EditWidget::leaveEvent(QEvent* event)
{
    // While the line edit is open, the label has to stay hidden even when the mouse leaves.
    if (!m_lineEditMode && m_renameEnabled && m_lineEdit->isHidden()) {
        m_editButton->hide();
        m_label->show();
    }
    QWidget::leaveEvent(event);
}

void EditWidget::resizeEvent(QResizeEvent* event)
{
    showElided();
    QWidget::resizeEvent(event);
}

void EditWidget::showElided()
{
    if (m_lineEditMode)
        return;
    m_label->setText(m_label->fontMetrics().elidedText(m_storedText, Qt::ElideRight, width()));
    m_label->setToolTip(m_storedText.toHtmlEscaped());
    // The label's room follows its new text now, not after a later layout pass (a cell may be drawn before).
    if (layout())
        layout()->activate();
}

void EditWidget::onButtonClicked()
{
    m_editButton->hide();
    // validate() takes its text by reference and may change it, so it gets a copy. A stored text
    // the validator does not accept opens an empty editor: with a QIntValidator for 1 to 99, a
    // stored "120" is not offered for editing.
    QString text = m_storedText;
    int position = 0;
    const QValidator* check = m_lineEdit->validator();
    m_lineEdit->setText(!check || check->validate(text, position) == QValidator::Acceptable ? m_storedText : QString());
    m_label->hide();
    m_lineEdit->show();
    m_lineEdit->setFocus();
}

void EditWidget::onLineEditFinished()
{
    if (m_lineEdit->isHidden() || editFinishing)
        return;
    if (!m_lineEditMode) {
        m_lineEdit->hide();
        m_label->show();
    }
    // Set before clearFocus, because losing the focus can emit editingFinished again and re-enter
    // this slot. In label mode the hidden line edit already turns such a repeat away; in line-edit
    // mode it stays visible and the flag has to do it.
    editFinishing = true;
    m_lineEdit->clearFocus();
    const QString text = m_lineEdit->text();
    if (text != m_storedText) {
        emit editFinished(text);
        m_storedText = text;
    }
    editFinishing = false;
}

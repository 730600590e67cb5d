/*
 * Lays out a title row with a check box, a text, a line that fills the spare width and a delete
 * button. The setters act directly on the child widgets, which hold the state. User changes to the
 * check box and clicks on the delete button leave as this widget's own signals, while
 * setCheckState changes the box silently.
 */
#include "LxCommonGUI/LxMultiCheckTitleWidget.h"

#include "LxCommonGUI/LxCheckBox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace LxViewer {

class LxMultiCheckTitleWidgetPrivate : public QObject {
public:
    explicit LxMultiCheckTitleWidgetPrivate(QObject* parent) : QObject(parent) {}

    LxMultiCheckTitleWidget* q_ptr = nullptr;
    LxCheckBox* checkBox = nullptr;
    QLabel* textLabel = nullptr;
    QFrame* line = nullptr;
    QPushButton* deleteButton = nullptr;
    QHBoxLayout* layout = nullptr;
};

LxMultiCheckTitleWidget::LxMultiCheckTitleWidget(QWidget* parent)
    : QWidget(parent), d_ptr(new LxMultiCheckTitleWidgetPrivate(this))
{
    Q_D(LxMultiCheckTitleWidget);
    d->q_ptr = this;
    d->checkBox = new LxCheckBox(this);
    d->checkBox->setObjectName(QStringLiteral("LxMultiCheckTitleWidgetCheckBox"));
    d->checkBox->setFixedSize(16, 16);
    d->checkBox->setTristate(true);
    d->textLabel = new QLabel(this);
    // No width until setText gives it one, so an unset text takes no room from the line.
    d->textLabel->setFixedWidth(0);
    d->line = new QFrame(this);
    d->line->setFrameShape(QFrame::HLine);
    d->line->setStyleSheet(QStringLiteral("border: none; background-color: rgba(55,56,58,0.6); max-height: 1px;"));
    d->deleteButton = new QPushButton(this);
    d->deleteButton->setFixedSize(16, 16);
    d->deleteButton->hide();
    d->deleteButton->setStyleSheet(
        QStringLiteral("QPushButton{ image: url(:/resources/icons/delete/normal.png); border: none; }"
                       "QPushButton:hover{ image: url(:/resources/icons/delete/hover.png); }"
                       "QPushButton:disabled{ image: url(:/resources/icons/delete/disable.png); }"));
    d->layout = new QHBoxLayout(this);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSpacing(2);
    d->layout->addWidget(d->checkBox);
    d->layout->addWidget(d->textLabel);
    d->layout->addWidget(d->line);
    d->layout->addWidget(d->deleteButton);
    setCheckBoxVisible(true);
    connect(d->checkBox, &QCheckBox::stateChanged, this, &LxMultiCheckTitleWidget::pCheckStateChanged);
    connect(d->deleteButton, &QPushButton::clicked, this, &LxMultiCheckTitleWidget::deleteButtonClicked);
}

// The delegated constructor has built the children by the time the body runs, so the setters can
// use them.
LxMultiCheckTitleWidget::LxMultiCheckTitleWidget(bool checkBoxVisible, const QString& text, QWidget* parent)
    : LxMultiCheckTitleWidget(parent)
{
    setCheckBoxVisible(checkBoxVisible);
    setText(text);
}

LxMultiCheckTitleWidget::~LxMultiCheckTitleWidget() = default;

// Signals are blocked for the change, so pCheckStateChanged is not emitted and a caller that syncs
// the box cannot set off its own handler. The earlier blocking state is put back rather than
// false, in case the box was blocked already.
void LxMultiCheckTitleWidget::setCheckState(Qt::CheckState state)
{
    Q_D(LxMultiCheckTitleWidget);
    const bool blocked = d->checkBox->blockSignals(true);
    d->checkBox->setCheckState(state);
    d->checkBox->blockSignals(blocked);
}

Qt::CheckState LxMultiCheckTitleWidget::getCheckState()
{
    return d_func()->checkBox->checkState();
}

void LxMultiCheckTitleWidget::setCheckBoxVisible(bool visible)
{
    d_func()->checkBox->setVisible(visible);
}

// False as long as a parent is not shown, even after setCheckBoxVisible(true).
bool LxMultiCheckTitleWidget::isCheckBoxVisible() const
{
    return d_func()->checkBox->isVisible();
}

void LxMultiCheckTitleWidget::setDeleteButtonVisible(bool visible)
{
    d_func()->deleteButton->setVisible(visible);
}

bool LxMultiCheckTitleWidget::isDeleteButtonVisible() const
{
    return d_func()->deleteButton->isVisible();
}

void LxMultiCheckTitleWidget::setDeleteButtonEnable(bool enable)
{
    d_func()->deleteButton->setEnabled(enable);
}

bool LxMultiCheckTitleWidget::isDeleteButtonEnable() const
{
    return d_func()->deleteButton->isEnabled();
}

// Fixes the label's width to the drawn extent of the text plus padding taken from the style. With
// no margins, a text 40 wide, a spacing of 6 and a frame of 1 the result is 40 + 12 + 2 = 54; an
// empty text still leaves the padding of 14.
void LxMultiCheckTitleWidget::setText(const QString& text)
{
    Q_D(LxMultiCheckTitleWidget);
    d->textLabel->setText(text);
    const QMargins margins = d->textLabel->contentsMargins();
    const QStyle* style = d->textLabel->style();
    const int width = margins.left() + margins.right() + d->textLabel->fontMetrics().tightBoundingRect(text).width() +
                      2 * style->pixelMetric(QStyle::PM_LayoutHorizontalSpacing) +
                      2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth);
    d->textLabel->setFixedWidth(width);
}

QString LxMultiCheckTitleWidget::getText()
{
    return d_func()->textLabel->text();
}

// Inserts before the last item, the delete button, so widgets stand after the line in the order
// they were added: with four items the index is 3, with five it is 4.
void LxMultiCheckTitleWidget::insertWidget(QWidget* widget)
{
    Q_D(LxMultiCheckTitleWidget);
    d->layout->insertWidget(d->layout->count() - 1, widget);
}

} // namespace LxViewer

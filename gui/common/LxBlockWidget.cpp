/*
 * Implements a titled block that folds its contents away and fits its own height to them. The
 * collapse button's checked state is the only record of being expanded: a click on it, a click on
 * the title bar and setExpanded all change it, and its toggled signal leads to fitHeight and then
 * expandedChanged. The private object also filters the title bar and the contents, so a contents
 * widget that changes size makes the block follow.
 */
#include "LxCommonGUI/LxBlockWidget.h"
#include "LxBlockWidget_p.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

namespace LxViewer {

void LxBlockWidgetPrivate::fitHeight()
{
    Q_Q(LxBlockWidget);
    const bool expanded = collapseButton->isChecked();
    contentsContainer->setVisible(expanded);
    // Contents that prefer 120 pixels make the block 58 + 120 = 178 high. The resize of the
    // contents that follows calls this again, arrives at the same value and so goes no further.
    q->setFixedHeight(CollapsedHeight + (expanded ? contentsContainer->sizeHint().height() : 0));
}

bool LxBlockWidgetPrivate::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::LayoutRequest:
        fitHeight();
        break;
    case QEvent::MouseButtonRelease:
        // A click on the collapse button is taken by the button and does not arrive here, so it
        // toggles once.
        if (watched == titleBar)
            collapseButton->click();
        break;
    default:
        break;
    }
    return false;
}

LxBlockWidget::LxBlockWidget(QWidget* parent) : QFrame(parent), d_ptr(new LxBlockWidgetPrivate(this))
{
    Q_D(LxBlockWidget);
    d->q_ptr = this;
    d->titleBar = new QWidget(this);
    d->titleBar->setFixedHeight(40);
    d->collapseButton = new QPushButton(this);
    d->collapseButton->setFixedSize(20, 20);
    d->collapseButton->setCheckable(true);
    d->collapseButton->setStyleSheet(
        QStringLiteral("QPushButton{ image: url(:/resources/icons/operation/Collapse.png); border: none; }"
                       "QPushButton:checked{ image: url(:/resources/icons/operation/expand.png); }"));
    d->titleLabel = new QLabel(this);
    d->addButton = new QPushButton(this);
    d->addButton->setFixedSize(16, 16);
    d->addButton->setStyleSheet(
        QStringLiteral("QPushButton{ image: url(:/resources/icons/add/normal.png); border: none; }"
                       "QPushButton:hover{ image: url(:/resources/icons/add/hover.png); }"
                       "QPushButton:disabled{ image: url(:/resources/icons/add/disable.png); }"));
    d->addButton->hide();
    d->contentsContainer = new QWidget(this);
    d->contentsContainer->hide();

    d->titleLayout = new QHBoxLayout(d->titleBar);
    d->titleLayout->addWidget(d->collapseButton);
    d->titleLayout->addWidget(d->titleLabel);
    d->titleLayout->addWidget(d->addButton);
    d->titleLayout->addStretch();
    d->titleLayout->setContentsMargins(0, 0, 0, 0);
    d->mainLayout = new QVBoxLayout(this);
    d->mainLayout->addWidget(d->titleBar);
    d->mainLayout->addWidget(d->contentsContainer);
    d->mainLayout->addStretch();
    d->mainLayout->setSpacing(0);
    d->contentsLayout = new QVBoxLayout(d->contentsContainer);
    d->contentsLayout->setContentsMargins(0, 0, 0, 0);

    // Holds only until fitHeight first runs.
    setFixedHeight(60);
    setFrameShape(QFrame::NoFrame);
    // Must precede the style sheet, whose selector uses the property to give this frame a border
    // and leave out the labels inside, since QLabel is a QFrame as well.
    setProperty("LxBlockWidget", true);
    setStyleSheet(QStringLiteral("QFrame[LxBlockWidget='true']{ border: 1px solid rgba(55, 56, 58, 0.6); "
                                 "border-radius: 3px; }QFrame[LxBlockWidget='true']:hover{ border: 1px solid "
                                 "rgba(75, 210, 149, 1); border-radius: 3px; }"));

    connect(d->collapseButton, &QPushButton::toggled, d, [this](bool checked) {
        // The height is settled before the signal, so its receivers see the new size.
        d_func()->fitHeight();
        emit expandedChanged(checked);
    });
    connect(d->addButton, &QPushButton::clicked, this, &LxBlockWidget::addButtonClicked);
    d->titleBar->installEventFilter(d);
}

LxBlockWidget::LxBlockWidget(const QString& title, QWidget* parent) : LxBlockWidget(parent)
{
    setTitleText(title);
}

LxBlockWidget::~LxBlockWidget() = default;

void LxBlockWidget::setTitleText(const QString& text)
{
    d_func()->titleLabel->setText(text);
}

QString LxBlockWidget::getTitleText()
{
    return d_func()->titleLabel->text();
}

void LxBlockWidget::setContentsWidget(QWidget* widget)
{
    Q_D(LxBlockWidget);
    // widget must not be null. A second one lands below the first, and getContentsWidget goes on
    // returning the first.
    d->contentsLayout->addWidget(widget);
    widget->installEventFilter(d);
}

QWidget* LxBlockWidget::getContentsWidget() const
{
    QLayoutItem* item = d_func()->contentsLayout->itemAt(0);
    return item ? item->widget() : nullptr;
}

void LxBlockWidget::setAddButtonVisible(bool visible)
{
    d_func()->addButton->setVisible(visible);
}

bool LxBlockWidget::isAddButtonVisible() const
{
    // Answers for the button alone, even while the block itself is not on screen.
    return d_func()->addButton->isVisibleTo(this);
}

void LxBlockWidget::setAddButtonEnable(bool enable)
{
    d_func()->addButton->setEnabled(enable);
}

bool LxBlockWidget::isAddButtonEnable() const
{
    // Also false while the block itself is disabled.
    return d_func()->addButton->isEnabled();
}

void LxBlockWidget::setExpanded(bool expanded)
{
    d_func()->collapseButton->setChecked(expanded);
}

bool LxBlockWidget::isExpanded() const
{
    return d_func()->collapseButton->isChecked();
}

} // namespace LxViewer

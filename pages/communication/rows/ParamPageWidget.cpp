#include "paramrows/ParamPageWidget.h"

#include "paramrows/ParamPageWidgetItem.h"

#include <QShowEvent>
#include <QVBoxLayout>

ParamPageWidget::ParamPageWidget(Device* device, QWidget* parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_device(device)
{
    m_layout->setContentsMargins(10, 0, 10, 0);
    m_layout->setSpacing(6);
}

ParamPageWidget::~ParamPageWidget()
{
    // Closing the page takes the focus from an editor, whose row may still write the user's last edit: the page
    // is no longer there to re-read it.
    for (QWidget* row : m_items)
        if (auto* item = qobject_cast<ParamPageWidgetItem*>(row))
            disconnect(item, nullptr, this, nullptr);
}

void ParamPageWidget::addItem(QWidget* row)
{
    if (auto* item = qobject_cast<ParamPageWidgetItem*>(row))
        connect(item, &ParamPageWidgetItem::valueChanged, this, &ParamPageWidget::updateWidget);
    m_layout->addWidget(row);
    m_items.append(row);
}

void ParamPageWidget::updateWidget()
{
    if (!isVisible())
        return;
    // Qt lays out every visible layout above a widget that it shows, at once: rows that show or hide lay out the
    // page and what holds it once, after the loop, not once each. Nothing paints while the rows read (all on this
    // thread), and a row that measures differently tells the layouts itself: neither switching updates off and on
    // (a walk over every child and a repaint of the whole page) nor asking the layouts above to measure again
    // after every refresh is needed.
    m_layout->setEnabled(false);
    bool shownOrHidden = false;
    for (QWidget* row : m_items) {
        if (auto* item = qobject_cast<ParamPageWidgetItem*>(row)) {
            const bool hidden = item->isHidden();
            item->updateItem();
            shownOrHidden = shownOrHidden || item->isHidden() != hidden;
        }
    }
    m_layout->setEnabled(true);
    for (QWidget* widget = this; shownOrHidden && widget && widget->isVisible() && widget->layout();
         widget = widget->parentWidget()) {
        widget->layout()->activate();
        if (widget->isWindow())
            break;
    }
}

void ParamPageWidget::retranslate()
{
    for (QWidget* row : m_items)
        if (auto* item = qobject_cast<ParamPageWidgetItem*>(row))
            item->retranslate();
}

void ParamPageWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateWidget();
}

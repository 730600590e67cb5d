#include "devicepage/SolutionColumnWidth.h"

#include <QEvent>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

SolutionColumnWidth::SolutionColumnWidth(QWidget* column, QTabWidget* pages, int leastWidth)
    : QObject(column), m_column(column), m_pages(pages), m_leastWidth(leastWidth)
{
    m_column->setMinimumWidth(m_leastWidth);
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { fitSoon(); });
}

void SolutionColumnWidth::watch(QWidget* page)
{
    if (!page)
        return;
    for (QScrollArea* area : page->findChildren<QScrollArea*>()) {
        if (area->widget())
            area->widget()->installEventFilter(this);
    }
    fitSoon();
}

void SolutionColumnWidth::fit()
{
    QWidget* page = m_pages->currentWidget();
    if (!page || !m_column->isVisible())
        return;
    // What the content needs beyond the room its scroll area gives it now is what the column lacks.
    int need = m_leastWidth;
    for (QScrollArea* area : page->findChildren<QScrollArea*>()) {
        if (!area->isVisible() || !area->widget() || area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            continue;
        const int lacking = area->widget()->minimumSizeHint().width() - area->viewport()->width();
        need = std::max(need, m_column->width() + lacking);
    }
    if (need != m_column->minimumWidth())
        m_column->setMinimumWidth(need);
}

void SolutionColumnWidth::fitSoon()
{
    if (m_fitDue)
        return;
    // Once the content has laid itself out; many requests of one pass of the event loop make one fit.
    m_fitDue = true;
    QTimer::singleShot(0, this, [this] {
        m_fitDue = false;
        fit();
    });
}

bool SolutionColumnWidth::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        fitSoon();
    return QObject::eventFilter(watched, event);
}

/*
 * Moves the read-out widgets between the figures' row and a second row as the available width
 * changes. Events of the watched line lead to arrange(), which compares oneRowWidth() with the
 * line's width and regroups the widgets only when needed.
 */
#include "imageview/StatusLineRows.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

StatusLineRows::StatusLineRows(QWidget* line, QGridLayout* grid, QHBoxLayout* figures, std::vector<QWidget*> readout,
                               std::vector<QString> samples, int rowHeight)
    : QObject(line), m_line(line), m_grid(grid), m_figures(figures), m_second(new QHBoxLayout),
      m_readout(std::move(readout)), m_samples(std::move(samples)), m_rowHeight(rowHeight)
{
    m_second->setSpacing(m_figures->spacing());
    // The leading stretch pushes the read-out to the right edge of the second row.
    m_second->addStretch();
    m_grid->addLayout(m_second, 1, 0);
    m_line->installEventFilter(this);
    arrange();
}

int StatusLineRows::readoutWidth(std::size_t index) const
{
    QWidget* widget = m_readout[index];
    int width = widget->sizeHint().width();
    const auto* label = qobject_cast<const QLabel*>(widget);
    // Adds the growth from the present text to the sample: with a hint of 60, a text of 40 and a
    // sample of 70, the width is 90. A text wider than its sample adds nothing.
    if (label && index < m_samples.size() && !m_samples[index].isEmpty())
        width += std::max(0, label->fontMetrics().horizontalAdvance(m_samples[index]) -
                                 label->fontMetrics().horizontalAdvance(label->text()));
    return width;
}

int StatusLineRows::oneRowWidth() const
{
    int width = 0, items = 0;
    for (int i = 0; i < m_figures->count(); ++i) {
        QWidget* widget = m_figures->itemAt(i)->widget();
        // Read-out widgets are skipped here and counted below, so the sum does not depend on the
        // row they are in.
        if (!widget || widget->isHidden() || std::find(m_readout.begin(), m_readout.end(), widget) != m_readout.end())
            continue;
        width += widget->sizeHint().width();
        ++items;
    }
    for (std::size_t i = 0; i < m_readout.size(); ++i) {
        if (m_readout[i]->isHidden())
            continue;
        width += readoutWidth(i);
        ++items;
    }
    const QMargins margins = m_line->contentsMargins();
    return width + std::max(0, items - 1) * m_figures->spacing() + margins.left() + margins.right();
}

void StatusLineRows::arrange()
{
    const bool two = oneRowWidth() > m_line->width();
    // Regrouping causes new layout requests, which come back here; without this test that would
    // repeat endlessly. The height comparison lets the first call fix the height even when one row
    // suffices.
    if (two != m_twoRows || m_line->maximumHeight() != (two ? 2 : 1) * m_rowHeight) {
        m_twoRows = two;
        for (QWidget* widget : m_readout) {
            m_figures->removeWidget(widget);
            m_second->removeWidget(widget);
            (two ? m_second : m_figures)->addWidget(widget);
        }
        m_line->setFixedHeight((two ? 2 : 1) * m_rowHeight);
    }
}

bool StatusLineRows::eventFilter(QObject* watched, QEvent* event)
{
    // The line's width, or a text's (a language, a figure), changed.
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        arrange();
    return QObject::eventFilter(watched, event);
}

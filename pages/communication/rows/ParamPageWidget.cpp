#include "paramrows/ParamPageWidget.h"

#include "paramrows/ParamPageWidgetItem.h"

#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

int g_batchDepth = 0;
// The pages of the open batch whose rows showed or hid.
std::vector<QPointer<QWidget>> g_batchPages;

// Activates the layouts of the pages and of the widgets above them, up to the first that is hidden or has no
// layout (a scroll area's viewport), each once and after every one below it: activated before one below it,
// it would measure again when that one changes its size.
void layOutPagesAbove(const std::vector<QPointer<QWidget>>& pages)
{
    std::vector<std::pair<int, QWidget*>> layouts; // (depth, widget)
    for (const QPointer<QWidget>& page : pages) {
        if (!page)
            continue;
        int depth = 0;
        for (QWidget* widget = page; widget; widget = widget->parentWidget())
            ++depth;
        for (QWidget* widget = page; widget && widget->isVisible() && widget->layout();
             widget = widget->parentWidget(), --depth) {
            const auto known = std::find_if(layouts.begin(), layouts.end(),
                                            [widget](const std::pair<int, QWidget*>& l) { return l.second == widget; });
            if (known != layouts.end())
                break; // and so is everything above it
            layouts.emplace_back(depth, widget);
            if (widget->isWindow())
                break;
        }
    }
    std::stable_sort(
        layouts.begin(), layouts.end(),
        [](const std::pair<int, QWidget*>& a, const std::pair<int, QWidget*>& b) { return a.first > b.first; });
    for (const std::pair<int, QWidget*>& layout : layouts)
        layout.second->layout()->activate();
}

} // namespace

ParamPageWidget::LayoutBatch::LayoutBatch()
{
    ++g_batchDepth;
}

ParamPageWidget::LayoutBatch::~LayoutBatch()
{
    if (--g_batchDepth > 0)
        return;
    // Laying out may run code that opens a batch of its own: it finds an empty list.
    std::vector<QPointer<QWidget>> pages;
    pages.swap(g_batchPages);
    layOutPagesAbove(pages);
}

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
    if (shownOrHidden)
        layOutAbove();
}

void ParamPageWidget::changeRows(const std::function<void()>& change)
{
    m_layout->setEnabled(false);
    change();
    m_layout->setEnabled(true);
    layOutAbove();
}

void ParamPageWidget::layOutAbove()
{
    if (g_batchDepth == 0) {
        layOutPagesAbove({QPointer<QWidget>(this)});
        return;
    }
    if (std::none_of(g_batchPages.begin(), g_batchPages.end(),
                     [this](const QPointer<QWidget>& page) { return page == this; }))
        g_batchPages.emplace_back(this);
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

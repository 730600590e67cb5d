#include "devices/ToolsButtonWidget.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>

ToolsButtonWidget::ToolsButtonWidget(QWidget* parent)
    : QWidget(parent), ipConfigButton(new QPushButton(this)), netConfigButton(new QPushButton(this))
{
    ipConfigButton->setObjectName(QStringLiteral("ipConfigButton"));
    netConfigButton->setObjectName(QStringLiteral("netConfigButton"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(10);
    layout->addWidget(ipConfigButton);
    layout->addWidget(netConfigButton);
    setStyleSheet(QStringLiteral(
        "QPushButton{ min-height: 28px; border: 1px solid rgba(55, 56, 58, 0.6); border-radius: 3px; "
        "}QPushButton:hover{ color: rgb(75, 210, 149); border: 1px solid rgb(75, 210, 149);}QPushButton:disabled{ "
        "color: rgba(55, 56, 58, 0.3); border: 1px solid rgba(55, 56, 58, 0.3); }"));
    retranslate();
}

void ToolsButtonWidget::retranslate()
{
    ipConfigButton->setText(tr("IP Configuration"));
    netConfigButton->setText(tr("Net Configuration"));
}

int ToolsButtonWidget::leastColumnWidth(QAbstractItemView* table)
{
    // A cell that is never shown, polished where the rows' cells live; its layout sums the buttons' size hints
    // (texts, borders, icons) with the margins and the spacing.
    ToolsButtonWidget probe(table->viewport());
    probe.ensurePolished();
    // The table places a cell widget where an item's text would go: inside the item's padding.
    QStyleOptionViewItem item;
    item.initFrom(table);
    item.rect = QRect(0, 0, 1000, 40);
    item.showDecorationSelected = true;
    const int padding =
        item.rect.width() - table->style()->subElementRect(QStyle::SE_ItemViewItemText, &item, table).width();
    // The buttons' style sheet has borders but no padding: a little air keeps the texts off the borders.
    constexpr int air = 6;
    return probe.minimumSizeHint().width() + 2 * 2 * air + padding;
}

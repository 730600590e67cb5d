#include "config/toolpage/ToolPageWidget.h"

#include "config/toolpage/ToolPageWidgetItem.h"
#include "ui_ToolPageWidget.h"

ToolPageWidget::ToolPageWidget(QWidget* parent) : QWidget(parent), ui(new Ui::ToolPageWidget)
{
    ui->setupUi(this);
}

ToolPageWidget::~ToolPageWidget()
{
    // An editor losing the focus while the window goes still finishes its edit: the page is past refreshing then.
    for (QWidget* widget : qAsConst(items))
        disconnect(widget, nullptr, this, nullptr);
    delete ui;
}

void ToolPageWidget::addWidget(QWidget* widget)
{
    ui->verticalLayout->addWidget(widget);
    items.append(widget);
    if (auto* item = qobject_cast<ToolPageWidgetItem*>(widget))
        connect(item, &ToolPageWidgetItem::valueChanged, this, [this] { updateWidget(); });
}

void ToolPageWidget::updateWidget()
{
    for (QWidget* widget : qAsConst(items)) {
        if (auto* item = qobject_cast<ToolPageWidgetItem*>(widget))
            item->updateItem();
    }
}

void ToolPageWidget::retranslate()
{
    for (QWidget* widget : qAsConst(items)) {
        if (auto* item = qobject_cast<ToolPageWidgetItem*>(widget))
            item->retranslate();
    }
}

void ToolPageWidget::showEvent(QShowEvent* event)
{
    // Shown items refresh in their own show event; hidden ones would otherwise keep a stale value.
    for (QWidget* widget : qAsConst(items)) {
        auto* item = qobject_cast<ToolPageWidgetItem*>(widget);
        if (item && item->isHidden())
            item->updateItem();
    }
    QWidget::showEvent(event);
}

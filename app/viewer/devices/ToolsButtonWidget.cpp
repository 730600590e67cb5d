#include "devices/ToolsButtonWidget.h"

#include <QHBoxLayout>
#include <QPushButton>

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

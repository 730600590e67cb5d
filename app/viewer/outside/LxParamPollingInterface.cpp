#include "outside/LxParamPollingInterface.h"

#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LxParamPollingInterface::LxParamPollingInterface(QWidget* parent)
    : LxViewer::LxBaseWidget(tr("Parameter Polling"), parent), m_groups(new QLabel(this))
{
    setButtonTypes(CloseButton);
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    m_groups->setWordWrap(true);
    layout->addWidget(m_groups, 1);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    auto* close = new QPushButton(tr("Close"), content);
    close->setObjectName(QStringLiteral("closeButton"));
    row->addWidget(close);
    layout->addLayout(row);
    setContentsWidget(content);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(360, 200);
}

void LxParamPollingInterface::setIDevice(Device* device)
{
    m_device = device;
    QString current;
    QList<QString> groups;
    if (LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->getParamEnum(
            device, QStringLiteral("CurrentParamGroup"), current, groups) == 0)
        m_groups->setText(
            tr("Parameter groups: %1\nCurrent group: %2").arg(groups.join(QStringLiteral(", ")), current));
}

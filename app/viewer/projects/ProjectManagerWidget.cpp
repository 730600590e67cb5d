#include "projects/ProjectManagerWidget.h"

#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ProjectManagerWidget::ProjectManagerWidget(QWidget* parent)
    : QWidget(parent), m_current(new QLabel(this)), m_newButton(new QPushButton(this)),
      m_importButton(new QPushButton(this))
{
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    m_newButton->setObjectName(QStringLiteral("newButton"));
    m_importButton->setObjectName(QStringLiteral("importButton"));
    row->addWidget(m_current, 1);
    row->addWidget(m_newButton);
    row->addWidget(m_importButton);
    layout->addLayout(row);
    layout->addStretch(1);
    paramUpdateTimer.setInterval(1500);
    connect(&paramUpdateTimer, &QTimer::timeout, this, &ProjectManagerWidget::onParamUpdateTimeout);
    retranslate();
}

void ProjectManagerWidget::setIDevice(Device* device)
{
    m_device = device;
    m_grabbing = LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->isGrabbing(device);
    setGrabbing(m_grabbing);
    refreshProjects();
}

void ProjectManagerWidget::retranslate()
{
    m_newButton->setText(tr("New"));
    m_importButton->setText(tr("Import"));
    refreshProjects();
}

void ProjectManagerWidget::setGrabbing(bool grabbing)
{
    m_grabbing = grabbing;
    m_newButton->setEnabled(!grabbing);
    m_importButton->setEnabled(!grabbing);
}

void ProjectManagerWidget::refreshProjects()
{
    QString name;
    if (m_device)
        LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->getParamString(m_device, QStringLiteral("PMName"),
                                                                                     name);
    m_current->setText(tr("Current project: %1").arg(name));
}

void ProjectManagerWidget::onParamUpdateTimeout()
{
    refreshProjects();
}

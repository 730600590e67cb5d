/*
 * Shows the reader's feature names in a plain list that fills the widget. setIDevice() does the
 * reading, and calling it again replaces the names with those of the new reader.
 */
#include "config/FeatureListWidget.h"

#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>

#include <QListWidget>
#include <QVBoxLayout>

FeatureListWidget::FeatureListWidget(QWidget* parent) : QWidget(parent), m_features(new QListWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_features);
}

void FeatureListWidget::setIDevice(Device* device, int nodeMap)
{
    m_device = device;
    m_nodeMap = nodeMap;
    QList<QString> names;
    // Cleared before the read, so a failed one leaves an empty list and not the names of the
    // previous reader.
    m_features->clear();
    if (LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->getNodeList(device, names) == 0)
        m_features->addItems(names);
}

/*
 * Builds the reader's stop conditions once, stacks them in a grid and decides which of them show.
 * The reader's enable features are the truth: each show of the container reads them again, and the
 * add button writes one before it shows the condition. Until setLxDevice has run the list is
 * empty, and the other methods find nothing to work on.
 */
#include "TriggerStopConfigContainerWdg.h"

#include "BusEvents.h"
#include "TriggerRules.h"
#include "TriggerStopConfigWdg.h"

#include <lxviewercore/IDeviceManager.h>

#include <QGridLayout>
#include <QVector>

using namespace triggerpage;

namespace {

LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

QString enableFeature(int index)
{
    return stopFeature("TriggerStopConfig%1Enable", index);
}

} // namespace

TriggerStopConfigContainerWdg::TriggerStopConfigContainerWdg(QWidget* parent)
    : QWidget(parent), m_layout(new QGridLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

TriggerStopConfigContainerWdg::~TriggerStopConfigContainerWdg() = default;

void TriggerStopConfigContainerWdg::setLxDevice(Device* device)
{
    // A second binding would add five more stop conditions, each with its events on the bus.
    if (m_device || !device)
        return;
    m_device = device;
    // k is the condition's number, from 1; its grid row and its place in m_configs are k - 1,
    // which addStopConfig relies on.
    for (int k = 1; k <= kStopConditions; ++k) {
        auto* config = new TriggerStopConfigWdg(k, device, this);
        m_layout->addWidget(config, k - 1, 0);
        m_configs.append(config);
        // Until the container's show has asked the reader which are on: a condition shown before it would read
        // all its rows for nothing.
        if (k >= 2)
            config->hide();
    }
}

void TriggerStopConfigContainerWdg::addStopConfig()
{
    QVector<bool> shown;
    // isHidden asks for the condition's own state; isVisible would also be false for a shown
    // condition under a hidden parent.
    for (TriggerStopConfigWdg* config : m_configs)
        shown.append(!config->isHidden());
    const int next = nextHiddenStopCondition(shown);
    if (next < 0)
        return;
    TriggerStopConfigWdg* config = m_configs.at(next);
    // Condition 1 has no enable feature, so nothing is written for it.
    if (config->index() >= 2)
        devices()->setParamBool(m_device, enableFeature(config->index()), true);
    // Shown before the notice goes out, since a condition ignores that notice while it is not
    // visible.
    config->show();
    QMap<QString, QVariant> payload = devicePayload(m_device);
    payload.insert(QStringLiteral("TriggerStopConditionEvent"), QString());
    post(QStringLiteral("TriggerStopConditionEvent"), payload);
}

void TriggerStopConfigContainerWdg::updateConfigs()
{
    for (TriggerStopConfigWdg* config : m_configs)
        config->updateWidget();
}

void TriggerStopConfigContainerWdg::setConfigsEnabled(bool enabled)
{
    for (TriggerStopConfigWdg* config : m_configs)
        config->setTitleEnabled(enabled);
}

void TriggerStopConfigContainerWdg::showEvent(QShowEvent* event)
{
    for (TriggerStopConfigWdg* config : m_configs) {
        if (config->index() < 2)
            continue;
        bool enabled = false; // a read that fails leaves the condition hidden
        devices()->getParamBool(m_device, enableFeature(config->index()), enabled);
        config->setVisible(enabled);
    }
    QWidget::showEvent(event);
}

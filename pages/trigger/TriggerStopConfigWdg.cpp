/*
 * Shows one stop condition as a title and one row per kStopRows entry, and keeps them in step with
 * the reader through bus events. A row's change is announced with a payload that names only the
 * reader; receivers check that it is theirs and read the values themselves. Format events refresh
 * a single command row, a stop condition event the condition row, a trigger source event the whole
 * page. Events registered in the constructor are released in the destructor.
 */
#include "TriggerStopConfigWdg.h"

#include "BusEvents.h"
#include "TriggerFeatures.h"

#include <paramrows/ParamPageWidgetItem.h>
#include <paramrows/RowRules.h>

#include <LxCommonGUI/LxMultiCheckTitleWidget.h>
#include <lxviewercore/CoreEvent.h>
#include <lxviewercore/IDeviceManager.h>

#include <QEvent>

using namespace triggerpage;

namespace {

LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

} // namespace

TriggerStopConfigWdg::TriggerStopConfigWdg(int index, Device* device, QWidget* parent)
    : ParamPageWidget(device, parent), m_index(index), device(device), byteLengthValidator(kCommandBytes, nullptr),
      hexValidator(kCommandBytes, nullptr), ipValidator(kAddressBytes, nullptr)
{
    // The validators are members as well as children. Members are destroyed before the base class
    // deletes its children, and each takes itself off the parent's list then, so none is deleted
    // twice.
    byteLengthValidator.setParent(this);
    hexValidator.setParent(this);
    ipValidator.setParent(this);

    m_title = new LxViewer::LxMultiCheckTitleWidget(this);
    m_title->setCheckBoxVisible(false);
    // Condition 1 has no enable feature: it is always on.
    m_title->setDeleteButtonVisible(index >= 2);
    retitle();
    connect(m_title, &LxViewer::LxMultiCheckTitleWidget::deleteButtonClicked, this,
            &TriggerStopConfigWdg::deleteStopConfig);
    addItem(m_title);
    // Every feature gets a row, in table order, so that a position in m_rows equals the index in
    // kStopRows; the row constants depend on it.
    for (const RowDef& def : kStopRows) {
        auto* row =
            new ParamPageWidgetItem(device, QString::fromUtf8(def.label), stopFeature(def.feature, index), this);
        m_rows.append(row);
        addItem(row);
    }

    stopConditionEvent = registerBusEvent(QStringLiteral("TriggerStopConditionEvent"));
    connect(stopConditionEvent, &LxViewer::CoreEvent::triggered, this,
            &TriggerStopConfigWdg::onTriggerStopConditionEvent);
    connect(m_rows.at(kStopConditionRow), &ParamPageWidgetItem::valueChanged, this,
            [this] { postOwnEvent(stopConditionEvent); });
    // Code counting has a notice of its own, posted by name: this page does not listen for it and
    // so registers no event.
    connect(m_rows.at(kCodeCountEnableRow), &ParamPageWidgetItem::valueChanged, this,
            [this] { post(QStringLiteral("TriggerStopDecodeCountEnable"), devicePayload(this->device)); });

    // These events tell of the trigger side's formats, which a stop command follows where the
    // reader has no format of the stop side.
    tcpServerCmdFormatEvent = registerBusEvent(formatEventName(CommandChannel::TcpServer));
    tcpClientCmdFormatEvent = registerBusEvent(formatEventName(CommandChannel::TcpClient));
    udpCmdFormatEvent = registerBusEvent(formatEventName(CommandChannel::Udp));
    serialPortCmdFormatEvent = registerBusEvent(formatEventName(CommandChannel::SerialPort));
    connect(tcpServerCmdFormatEvent, &LxViewer::CoreEvent::triggered, this,
            &TriggerStopConfigWdg::onTcpserverCMDFormatEvent);
    connect(tcpClientCmdFormatEvent, &LxViewer::CoreEvent::triggered, this,
            &TriggerStopConfigWdg::onTcpclientCMDFormatEvent);
    connect(udpCmdFormatEvent, &LxViewer::CoreEvent::triggered, this, &TriggerStopConfigWdg::onUdpCMDFormatEvent);
    connect(serialPortCmdFormatEvent, &LxViewer::CoreEvent::triggered, this,
            &TriggerStopConfigWdg::onSerialportCMDFormatEvent);

    triggerSourceEvent = registerBusEvent(QStringLiteral("triggerSource"));
    connect(triggerSourceEvent, &LxViewer::CoreEvent::triggered, this, &TriggerStopConfigWdg::onTriggerSourceEvent);
}

// Gives back the six events the constructor registered. An event added there needs its release
// here.
TriggerStopConfigWdg::~TriggerStopConfigWdg()
{
    releaseBusEvent(stopConditionEvent);
    releaseBusEvent(triggerSourceEvent);
    releaseBusEvent(tcpServerCmdFormatEvent);
    releaseBusEvent(tcpClientCmdFormatEvent);
    releaseBusEvent(udpCmdFormatEvent);
    releaseBusEvent(serialPortCmdFormatEvent);
}

void TriggerStopConfigWdg::setTitleEnabled(bool enabled)
{
    m_title->setEnabled(enabled);
}

void TriggerStopConfigWdg::retitle()
{
    // The blank after "Config" is part of the text to translate; changing it would lose the
    // existing translations.
    m_title->setText(tr("Config ") + QString::number(m_index));
}

void TriggerStopConfigWdg::deleteStopConfig()
{
    // Switched off in the reader before the notice, so that whoever re-reads on it finds the new
    // state. Hiding comes last because rereadRow skips a page that is not visible.
    devices()->setParamBool(device, stopFeature("TriggerStopConfig%1Enable", m_index), false);
    // Not past its own event: every stop condition of the reader, this one too, re-reads its condition.
    post(stopConditionEvent->getEventName(), devicePayload(device));
    hide();
}

void TriggerStopConfigWdg::postOwnEvent(LxViewer::CoreEvent* event)
{
    postPastOwn(event, devicePayload(device));
}

void TriggerStopConfigWdg::rereadRow(ParamPageWidgetItem* row)
{
    if (isVisible())
        row->updateItem();
}

// Null only for a channel without an entry in kStopCommandRows; the callers use the result
// unchecked.
ParamPageWidgetItem* TriggerStopConfigWdg::commandRow(CommandChannel channel) const
{
    for (const StopCommandRows& rows : kStopCommandRows)
        if (rows.channel == channel)
            return m_rows.at(rows.commandRow);
    return nullptr;
}

// Asks for the access mode of the stop side's own format first, then reads the format from the
// feature that follows from it. For condition 2 on UDP that is "TriggerStopConfig2UdpCMDFormat",
// or "TriggerUdpCMDFormat" when the mode is 0 or 1. The command rows of all channels share the two
// validators handed over here.
void TriggerStopConfigWdg::updateCommandValidator(CommandChannel channel)
{
    const QString own = stopFormatFeature(channel, m_index);
    const QString feature = stopCommandFormatFeature(channel, m_index, devices()->getNodeAccessMode(device, own));
    QString format;
    QList<QString> entries;
    devices()->getParamEnum(device, feature, format, entries);
    commandRow(channel)->setValidator(paramrows::commandValidatorFor(format, &hexValidator, &byteLengthValidator));
}

void TriggerStopConfigWdg::onFormatEvent(CommandChannel channel, const QMap<QString, QVariant>& data)
{
    // Drops notices about other readers, and those arriving while this page or a parent of it is
    // hidden.
    if (!concerns(data, device) || !isVisible())
        return;
    commandRow(channel)->updateItem();
    updateCommandValidator(channel);
}

void TriggerStopConfigWdg::onTriggerStopConditionEvent(QMap<QString, QVariant> data)
{
    if (concerns(data, device))
        rereadRow(m_rows.at(kStopConditionRow));
}

// This slot and the next three differ only in the channel: the payload is not asked for it, so the
// slot has to tell it.
void TriggerStopConfigWdg::onTcpserverCMDFormatEvent(QMap<QString, QVariant> data)
{
    onFormatEvent(CommandChannel::TcpServer, data);
}

void TriggerStopConfigWdg::onTcpclientCMDFormatEvent(QMap<QString, QVariant> data)
{
    onFormatEvent(CommandChannel::TcpClient, data);
}

void TriggerStopConfigWdg::onUdpCMDFormatEvent(QMap<QString, QVariant> data)
{
    onFormatEvent(CommandChannel::Udp, data);
}

void TriggerStopConfigWdg::onSerialportCMDFormatEvent(QMap<QString, QVariant> data)
{
    onFormatEvent(CommandChannel::SerialPort, data);
}

void TriggerStopConfigWdg::onTriggerSourceEvent(QMap<QString, QVariant> data)
{
    // The source can change which rows the reader offers, so the whole page is read again, not a
    // single row.
    if (concerns(data, device))
        updateWidget();
}

void TriggerStopConfigWdg::updateWidget()
{
    // Has to come first: the loop below asks which command rows are visible, and that may change
    // with the re-read.
    ParamPageWidget::updateWidget();
    if (!isVisible())
        return;
    // Each re-read may bring a stop command row (a condition, a source, a format written): it takes its validator
    // at once, not at the next show.
    for (const StopCommandRows& rows : kStopCommandRows)
        if (m_rows.at(rows.commandRow)->isVisible())
            updateCommandValidator(rows.channel);
    // Set without asking whether the row shows, as it takes no call to the reader.
    m_rows.at(kStopAddressRow)->setValidator(&ipValidator);
}

void TriggerStopConfigWdg::changeEvent(QEvent* event)
{
    // The title is put together from a translated word and the number, so it must be built again
    // in the new language; every event still goes on to the base class.
    if (event->type() == QEvent::LanguageChange) {
        retitle();
        retranslate();
    }
    ParamPageWidget::changeEvent(event);
}

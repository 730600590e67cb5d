#pragma once

#include "TriggerRules.h"

#include <paramrows/ByteLengthValidator.h>
#include <paramrows/HexValidator.h>
#include <paramrows/IpValidator.h>
#include <paramrows/ParamPageWidget.h>

#include <QList>
#include <QMap>
#include <QVariant>

class ParamPageWidgetItem;

namespace LxViewer {
class CoreEvent;
class LxMultiCheckTitleWidget;
} // namespace LxViewer

// One trigger stop condition of the reader ("Config N"): a title row, with a delete button from number 2 on, above
// the rows of the features "TriggerStopConfigN...". The reader decides which of them it offers for the condition
// and trigger source; the page re-reads them whenever that may change (its own writes, the trigger source, the
// trigger side's command formats, a stop condition written, added or deleted).
class TriggerStopConfigWdg : public ParamPageWidget {
    Q_OBJECT
public:
    TriggerStopConfigWdg(int index, Device* device, QWidget* parent);
    ~TriggerStopConfigWdg() override;

    int index() const { return m_index; }
    // Enables or disables the title row, and with it the delete button.
    void setTitleEnabled(bool enabled);
    LxViewer::LxMultiCheckTitleWidget* title() const { return m_title; }
    ParamPageWidgetItem* row(int tableRow) const { return m_rows.value(tableRow); }

public slots:
    // The page's re-read, then the validators of the stop command and address rows that show.
    void updateWidget() override;
    void onTriggerStopConditionEvent(QMap<QString, QVariant> data);
    void onTcpserverCMDFormatEvent(QMap<QString, QVariant> data);
    void onTcpclientCMDFormatEvent(QMap<QString, QVariant> data);
    void onUdpCMDFormatEvent(QMap<QString, QVariant> data);
    void onSerialportCMDFormatEvent(QMap<QString, QVariant> data);
    void onTriggerSourceEvent(QMap<QString, QVariant> data);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retitle();
    void deleteStopConfig();
    void postOwnEvent(LxViewer::CoreEvent* event);
    // Re-reads one row, while the page shows: a hidden page reads nothing until it shows again.
    void rereadRow(ParamPageWidgetItem* row);
    // The stop command's validator by the channel's command format (the stop side's own, else the trigger side's).
    void updateCommandValidator(triggerpage::CommandChannel channel);
    void onFormatEvent(triggerpage::CommandChannel channel, const QMap<QString, QVariant>& data);
    ParamPageWidgetItem* commandRow(triggerpage::CommandChannel channel) const;

    int m_index;
    Device* device;
    LxViewer::LxMultiCheckTitleWidget* m_title = nullptr;
    QList<ParamPageWidgetItem*> m_rows;
    LxViewer::CoreEvent* stopConditionEvent = nullptr;
    LxViewer::CoreEvent* tcpServerCmdFormatEvent = nullptr;
    LxViewer::CoreEvent* tcpClientCmdFormatEvent = nullptr;
    LxViewer::CoreEvent* udpCmdFormatEvent = nullptr;
    LxViewer::CoreEvent* serialPortCmdFormatEvent = nullptr;
    LxViewer::CoreEvent* triggerSourceEvent = nullptr;
    ByteLengthValidator byteLengthValidator;
    HexValidator hexValidator;
    IpValidator ipValidator;
};

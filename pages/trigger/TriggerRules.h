#pragma once

#include <lxviewercore/IDevice.h>

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>

// What the trigger page decides, as plain functions: which section a trigger mode and source open, what the page
// tells the rest of the program after a mode change, which command format a stop command follows and which stop
// condition the add button switches on. The widgets only bind their rows and events to these answers.
namespace triggerpage {

// The sections of the trigger rows: one per trigger source that has settings of its own.
enum class Section { None, TcpServer, AutoTrigger, SensingTrigger, TcpClient, Udp, SerialPort };

// The section whose title shows under the reader's trigger mode and source: none under "None", else the source's
// ("TcpServer", "AutoTrigger", "SensingTrigger", "TcpClient", "Udp", "RS-232"); none for the sources without
// settings of their own ("IOTrigger", "SoftwareTrigger", "Master-Slave") or any other. Entries compare exactly.
Section sectionFor(const QString& mode, const QString& source);

// Whether the trigger mode is the one whose stop conditions the page shows ("Hold", exactly).
bool isHoldMode(const QString& mode);
// The "TriggerMode" value posted with "DeviceParamChanged" after a mode change: "Off" for "None", else "On" (also for
// a mode the reader did not say).
QString triggerModeNotice(const QString& mode);

// The bus payload of a notice about `device`: {"IDevice": device}.
QMap<QString, QVariant> devicePayload(Device* device);
// The "DeviceParamChanged" payload of the page's own mode change: the device, the notice of the mode and the key
// "TriggerConfigWdgImpl" (an empty value) by which the page shell knows its own post.
QMap<QString, QVariant> modeChangePayload(Device* device, const QString& mode);
// The mark of that payload.
bool isOwnModeChange(const QMap<QString, QVariant>& payload);
// Whether a bus payload concerns `device`: it carries "IDevice" and names that reader (never for a null device).
bool concerns(const QMap<QString, QVariant>& payload, Device* device);

// The channels whose commands trigger and stop the reader, each with its own command format.
enum class CommandChannel { TcpServer, TcpClient, Udp, SerialPort };
constexpr CommandChannel kCommandChannels[] = {CommandChannel::TcpServer, CommandChannel::TcpClient,
                                               CommandChannel::Udp, CommandChannel::SerialPort};

// The trigger side's command format of the channel ("TriggerTcpServerCMDFormat", ...).
QString triggerFormatFeature(CommandChannel channel);
// The bus event posted after a change of that format ("tcpserverCMDFormatEvent", ...).
QString formatEventName(CommandChannel channel);
// A stop condition's feature: the pattern with "%1" replaced by the condition's number.
QString stopFeature(const char* pattern, int index);
// A stop condition's own command format of the channel ("TriggerStopConfig2UdpCMDFormat", ...).
QString stopFormatFeature(CommandChannel channel, int index);
// The format feature a stop condition's stop command follows: its own, unless the reader reports that one as not
// implemented or not available (`ownAccessMode` NI or NA); then the trigger side's.
QString stopCommandFormatFeature(CommandChannel channel, int index, int ownAccessMode);

// How many stop conditions a reader has; number 1 is always on.
constexpr int kStopConditions = 5;
// The stop condition the add button switches on: the index (from 0) of the first one not shown, -1 when all are.
int nextHiddenStopCondition(const QVector<bool>& shown);

} // namespace triggerpage

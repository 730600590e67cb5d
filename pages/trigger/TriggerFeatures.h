/*
 * Compile-time tables behind the trigger rows. RowDef tables pair a reader feature with its label,
 * kSections cuts kSectionRows into one slice per section by start index and length, and the stop
 * side picks single rows out of kStopRows by index. TriggerStopConfigWdg walks kStopRows once per
 * stop condition, so the table order becomes both the order on the page and the meaning of these
 * indexes. Slices and indexes are plain numbers that the compiler does not check against the rows,
 * so a row inserted, removed or moved means correcting every number that counts past it.
 */
#pragma once

#include "TriggerRules.h"

#include <QtGlobal>

// The reader features the trigger page shows, with their labels, in display order. Names are the reader's own
// spelling ("Condtion"; the TCP server's "...CMDFuzzyMatching" beside the others' "...CMDFuzzyMatch"). Labels are
// translated in the rows' context.
namespace triggerpage {

// Both members point to string literals, which live as long as the program: an entry can be copied
// freely and nothing has to be freed.
struct RowDef {
    // A complete feature name in kGeneralRows and kSectionRows, but a pattern in kStopRows that
    // must go through stopFeature first: "TriggerStopConfig%1UdpPort" becomes
    // "TriggerStopConfig3UdpPort" for condition 3. A pattern must not put a digit directly after
    // "%1", because QString::arg would read both as one two-digit place marker.
    const char* feature;
    // The untranslated source text. QT_TRANSLATE_NOOP only marks the literal for the language
    // files and yields it unchanged, so the translation has to be looked up at run time, in the
    // same context and with exactly this spelling.
    const char* label;
};

// The trigger rows above the sections.
constexpr RowDef kGeneralRows[] = {
    {"InputTriggerMode", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Trigger Mode")},
    {"InputTriggerSource", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Trigger Source")},
    {"InputSoftwareTrigger", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Software Trigger")},
    {"InputTriggerDelay", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Trigger Delay(ms)")},
    {"InputIOTriggerFollow", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Follow IO level signal")},
    {"InputTriggerCache", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Trigger Cache")},
    {"InputKeyTrigger", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Key Trigger")},
};

// A section of the trigger rows: its title (translated in the context "TriggerConfigWdgImpl") and rows; the rows of
// the channel's command format and commands, for the sources triggered by commands.
struct SectionDef {
    // One of the values sectionFor returns. Section::None has no entry in kSections, so a search
    // by section must allow for finding nothing.
    Section section;
    // Source text like a row's label, but marked in another context: looked up in
    // "ParamPageWidgetItem" it would not find the translation recorded for it here.
    const char* title;
    // Counts from 0 over the whole table, not within the section.
    int firstRow; // into kSectionRows
    // The slice covers firstRow up to firstRow + rowCount - 1: UDP with 16 and 4 takes rows 16 to
    // 19, from "TriggerUdpPort" to "TriggerUdpStartCMD".
    int rowCount;
    // Tells whether the three members below mean anything. It is false for the auto and sensing
    // triggers, which have neither a command format nor commands.
    bool commands;
    // To be read only where `commands` is true. The auto and sensing sections hold TcpServer
    // merely because an enum member needs some value; taking it at its word would tie them to the
    // TCP server's format.
    CommandChannel channel;
    // The same name triggerFormatFeature gives for the channel, and also the feature of one row in
    // the section's slice, so a renamed feature has to change in all three places. Null where
    // `commands` is false.
    const char* formatFeature;
    // The features whose text is a command in the channel's format. The second is not a start
    // command: it is the save image command for the TCP server and the heartbeat command for the
    // TCP client. Both are null where `commands` is false, so each entry needs its own null check.
    const char* commandFeatures[2]; // null where the channel has only one
};

// One flat table of 28 rows, the sections' blocks lying back to back: TCP server 0 to 4, auto
// trigger 5, sensing trigger 6 and 7, TCP client 8 to 15, UDP 16 to 19, RS-232 20 to 27. The order
// inside a block is free as far as kSections goes; the borders between blocks are not.
constexpr RowDef kSectionRows[] = {
    // TCP server
    {"TriggerTcpServerPort", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "TCP Port")},
    {"TriggerTcpServerCMDFuzzyMatching", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Fuzzy Command Matching")},
    {"TriggerTcpServerCMDFormat", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Command Format")},
    {"TriggerTcpServerStartCMD", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Start Trigger Command")},
    {"TriggerTcpServerStorageImageCMD", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "FTP Save Image Command")},
    // Auto trigger
    {"TriggerAutoInterval", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Auto Trigger Interval(ms)")},
    // Sensing trigger
    {"TriggerSensingSensitivity", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Sensing Sensitivity")},
    {"TriggerSensingWaitPeriod", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Sensing Wait Period(ms)")},
    // TCP client
    {"TriggerTcpClientServerIp", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Server IP")},
    {"TriggerTcpClientServerPort", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Server Port")},
    {"TriggerTcpClientCMDFuzzyMatch", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Fuzzy Command Matching")},
    {"TriggerTcpClientCMDFormat", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Command Format")},
    {"TriggerTcpClientStartCMD", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Start Trigger Command")},
    {"TriggerTcpClientHeartbeatEnable", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Heartbeat Enable")},
    {"TriggerTcpClientHeartbeatCMD", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Heartbeat Command")},
    {"TriggerTcpClientHeartbeatInterval", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Heartbeat Interval(ms)")},
    // UDP
    {"TriggerUdpPort", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "UDP Port")},
    {"TriggerUdpCMDFuzzyMatch", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Fuzzy Command Matching")},
    {"TriggerUdpCMDFormat", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Command Format")},
    {"TriggerUdpStartCMD", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Start Trigger Command")},
    // RS-232
    {"TriggerSerialPortBaudrate", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Baud Rate")},
    {"TriggerSerialPortFlowcontrol", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Flow Control")},
    {"TriggerSerialPortStopbit", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Stop Bit")},
    {"TriggerSerialPortParitybit", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Parity Bit")},
    {"TriggerSerialPortDatabit", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Data Bit")},
    {"TriggerSerialPortCMDFuzzyMatch", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Fuzzy Command Matching")},
    {"TriggerSerialPortCMDFormat", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Command Format")},
    {"TriggerSerialPortStartCMD", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Start Trigger Command")},
};

// Each firstRow is the previous firstRow plus its rowCount: 0+5=5, 5+1=6, 6+2=8, 8+8=16, 16+4=20,
// and 20+8=28 is the size of kSectionRows. A row added to the TCP client's block therefore makes
// its rowCount 9 and moves UDP to 17 and RS-232 to 21; forgetting the later ones would show the
// neighbour's rows under a title.
constexpr SectionDef kSections[] = {
    {Section::TcpServer,
     QT_TRANSLATE_NOOP("TriggerConfigWdgImpl", "TCP Server"),
     0,
     5,
     true,
     CommandChannel::TcpServer,
     "TriggerTcpServerCMDFormat",
     {"TriggerTcpServerStartCMD", "TriggerTcpServerStorageImageCMD"}},
    {Section::AutoTrigger,
     QT_TRANSLATE_NOOP("TriggerConfigWdgImpl", "Auto Trigger"),
     5,
     1,
     false,
     CommandChannel::TcpServer,
     nullptr,
     {nullptr, nullptr}},
    {Section::SensingTrigger,
     QT_TRANSLATE_NOOP("TriggerConfigWdgImpl", "Sensing Trigger"),
     6,
     2,
     false,
     CommandChannel::TcpServer,
     nullptr,
     {nullptr, nullptr}},
    {Section::TcpClient,
     QT_TRANSLATE_NOOP("TriggerConfigWdgImpl", "TCP Client"),
     8,
     8,
     true,
     CommandChannel::TcpClient,
     "TriggerTcpClientCMDFormat",
     {"TriggerTcpClientStartCMD", "TriggerTcpClientHeartbeatCMD"}},
    {Section::Udp,
     QT_TRANSLATE_NOOP("TriggerConfigWdgImpl", "UDP"),
     16,
     4,
     true,
     CommandChannel::Udp,
     "TriggerUdpCMDFormat",
     {"TriggerUdpStartCMD", nullptr}},
    {Section::SerialPort,
     QT_TRANSLATE_NOOP("TriggerConfigWdgImpl", "RS-232"),
     20,
     8,
     true,
     CommandChannel::SerialPort,
     "TriggerSerialPortCMDFormat",
     {"TriggerSerialPortStartCMD", nullptr}},
};

// The rows of a stop condition; "%1" is the condition's number.
constexpr RowDef kStopRows[] = {
    {"TriggerStopConfig%1Condtion", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Stop Condition")},
    {"TriggerStopConfig%1FrameCount", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Triggered Frame Count")},
    {"TriggerStopConfig%1Duration", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Trigger Duration(ms)")},
    {"TriggerStopConfig%1DecodeCount", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Decoding Count")},
    {"TriggerStopConfig%1CodeCountEnable", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Code Counting Enable")},
    {"TriggerStopConfig%1TcpServerPort", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "TCP Port")},
    {"TriggerStopConfig%1TcpServerCMDFuzzyMatching",
     QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Fuzzy Command Matching")},
    {"TriggerStopConfig%1TcpServerCMDFormat", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Command Format")},
    {"TriggerStopConfig%1TcpServerStopCMD", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Stop Trigger Command")},
    {"TriggerStopConfig%1TcpClientServerIp", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Server IP")},
    {"TriggerStopConfig%1TcpClientServerPort", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Server Port")},
    {"TriggerStopConfig%1TcpClientCMDFuzzyMatch", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Fuzzy Command Matching")},
    {"TriggerStopConfig%1TcpClientCMDFormat", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Command Format")},
    {"TriggerStopConfig%1TcpClientStopCMD", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Stop Trigger Command")},
    {"TriggerStopConfig%1UdpPort", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "UDP Port")},
    {"TriggerStopConfig%1UdpCMDFuzzyMatch", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Fuzzy Command Matching")},
    {"TriggerStopConfig%1UdpCMDFormat", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Command Format")},
    {"TriggerStopConfig%1UdpStopCMD", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Stop Trigger Command")},
    {"TriggerStopConfig%1SerialPortBaudrate", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Baud Rate")},
    {"TriggerStopConfig%1SerialPortFlowcontrol", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Flow Control")},
    {"TriggerStopConfig%1SerialPortStopbit", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Stop Bit")},
    {"TriggerStopConfig%1SerialPortParitybit", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Parity Bit")},
    {"TriggerStopConfig%1SerialPortDatabit", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Data Bit")},
    {"TriggerStopConfig%1SerialPortCMDFuzzyMatch", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Fuzzy Command Matching")},
    {"TriggerStopConfig%1SerialPortCMDFormat", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Command Format")},
    {"TriggerStopConfig%1SerialPortStopCMD", QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Stop Trigger Command")},
};

// Rows of a stop condition with a part of their own (indexes into kStopRows).
constexpr int kStopConditionRow = 0;
// Counted from 0: the condition, frame count, duration and decode count rows come before it.
// TriggerStopConfigWdg connects the notice about code counting to whichever row stands here.
constexpr int kCodeCountEnableRow = 4;
// The command format and stop command rows of a stop condition, per channel.
struct StopCommandRows {
    // The key TriggerStopConfigWdg searches by to find the command row of a channel.
    CommandChannel channel;
    // Index into kStopRows of the stop side's own format, the "...CMDFormat" pattern of the same
    // channel.
    int formatRow;
    // Index into kStopRows of the "...StopCMD" pattern, the row that takes a validator fitting the
    // command format.
    int commandRow;
};
// Needs one entry for every CommandChannel, since TriggerStopConfigWdg uses the row it finds
// without checking for a miss. In each entry the command row directly follows its format row: for
// UDP, 16 is "TriggerStopConfig%1UdpCMDFormat" and 17 is "TriggerStopConfig%1UdpStopCMD".
constexpr StopCommandRows kStopCommandRows[] = {
    {CommandChannel::TcpServer, 7, 8},
    {CommandChannel::TcpClient, 12, 13},
    {CommandChannel::Udp, 16, 17},
    {CommandChannel::SerialPort, 24, 25},
};

// The IPv4 address rows: an address is written only whole (the rows' address validator, 32 bytes).
constexpr const char* kTriggerAddressRow = "TriggerTcpClientServerIp";
// An index, where the trigger side's address row is given by name, because the stop rows' names
// differ with the condition's number. Rows 5 to 8 belong to the TCP server, so 9 is the first of
// the TCP client, its "ServerIp".
constexpr int kStopAddressRow = 9;

// Entries the reader reports for these features. Rows show them translated and write the reader's own names;
// listed here so that the language files carry them.
constexpr const char* kReaderEntryTexts[] = {
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "None"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Single"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Hold"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "TcpServer"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "AutoTrigger"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "SensingTrigger"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "TcpClient"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Udp"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "RS-232"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "IOTrigger"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "SoftwareTrigger"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Master-Slave"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "String"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Hex"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "FrameCount"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Duration"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "DecodeCount"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "StopCommand"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "RtsCts"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "XonXoff"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Odd"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Even"),
};

// Byte limits of the reader's texts.
constexpr int kCommandBytes = 128;
constexpr int kAddressBytes = 32;

} // namespace triggerpage

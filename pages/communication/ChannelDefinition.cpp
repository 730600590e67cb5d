/*
 * Describes the output channels as constant tables, so that pages can be built from data. Each
 * function returns a reference to its own static object, built on the first call and kept until
 * the program ends, and outputChannels gathers their addresses. A definition gives, by position,
 * the translation context of its page, a text and an enable feature or null, a two-way choice or
 * null, and the rows. A row pairs a label with a reader feature and, where it needs special
 * treatment, a role. The translation macros only mark the texts; at run time they yield the plain
 * source string.
 */
#include "ChannelDefinition.h"

#include <QtGlobal>

// Row labels are translated by the rows ("ParamPageWidgetItem"), the page texts in the context of their page.

namespace commpage {

namespace {

// Short names for the two roles that recur most across the tables. Each channel has exactly one
// Format row, though its feature may end in OutputFormat or OutputDataFormat, so the role is the
// dependable way to find it.
constexpr RowRole Format = RowRole::OutputFormat;
constexpr RowRole Address = RowRole::Address;

// The label is marked in the rows' context but the two options in the page's own, so each must be
// looked up in its matching context. The closing flag is true for both role choices and false for
// the transports, whose texts stay as built.
const ChoiceDefinition kModbusRtuRole{QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Mode"), "ModbusRTURole",
                                      QT_TRANSLATE_NOOP("ModbusComSubWdg", "Master"),
                                      QT_TRANSLATE_NOOP("ModbusComSubWdg", "Slave"), true};
// Repeats the texts of the RTU choice on purpose: translations are filed by context, and these
// belong to ModbusTcpSubWdg. One shared choice would look them up under the wrong page.
const ChoiceDefinition kModbusTcpRole{QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Mode"), "ModbusTCPRole",
                                      QT_TRANSLATE_NOOP("ModbusTcpSubWdg", "Master"),
                                      QT_TRANSLATE_NOOP("ModbusTcpSubWdg", "Slave"), true};
// The transports keep the texts they were built with: "TCP" and "UDP" read the same in every language.
const ChoiceDefinition kFinsTransport{QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Protocol"), "FinsCommType",
                                      QT_TRANSLATE_NOOP("FinsSubWdg", "TCP"), QT_TRANSLATE_NOOP("FinsSubWdg", "UDP"),
                                      false};
// Offers the same two texts as the FINS choice, but bound to its own feature and marked in its own
// context.
const ChoiceDefinition kMcTransport{QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Protocol"), "MCCommType",
                                    QT_TRANSLATE_NOOP("MCSubWdg", "TCP"), QT_TRANSLATE_NOOP("MCSubWdg", "UDP"), false};

} // namespace

// The feature names hold %1, the place marker of QString::arg, so one definition can serve several
// servers: with 2 filled in, "TcpServer%1Port" becomes "TcpServer2Port". The enable feature
// follows the same pattern.
const ChannelDefinition& tcpServerChannel()
{
    // The trailing space in "TCP Server " is part of the translation key; trimming it would part
    // the text from its existing translations.
    static const ChannelDefinition definition{
        "TcpServerSubWdg",
        QT_TRANSLATE_NOOP("TcpServerSubWdg", "TCP Server "),
        "TcpServer%1Enable",
        nullptr,
        {{QT_TRANSLATE_NOOP("ParamPageWidgetItem", "TCP Port"), "TcpServer%1Port"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Output data format"), "TcpServer%1OutputFormat", Format},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Command Feedback"), "TcpServer%1ResponseEnable"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Command Format"), "TcpServer%1CMDFormat", RowRole::CommandFormat},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Command Character"), "TcpServer%1RecvCMD", RowRole::Command},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Response Character"), "TcpServer%1ResponseCMD", RowRole::Command}}};
    return definition;
}

// Unlike the server, a client must be told whom to connect to, hence the Address row. As in the
// server's table, a single CommandFormat row stands ahead of the Command row.
const ChannelDefinition& tcpClientChannel()
{
    // Labels and feature names are independent: the "KeepAlive" rows use HeartBeat features. The
    // label serves as translation key and the feature name addresses the reader, so changing one
    // does not call for changing the other.
    static const ChannelDefinition definition{
        "TcpClientSubWdg",
        QT_TRANSLATE_NOOP("TcpClientSubWdg", "TCP Client "),
        "TcpClient%1Enable",
        nullptr,
        {{QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Server IP"), "TcpClient%1ServerIp", Address},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Port"), "TcpClient%1ServerPort"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Output data format"), "TcpClient%1OutputFormat", Format},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "KeepAlive Enable"), "TcpClient%1HeartBeatEnable"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Command Format"), "TcpClient%1CMDFormat", RowRole::CommandFormat},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Heartbeat Command"), "TcpClient%1HeartBeatCMD", RowRole::Command},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "KeepAlive Interval(ms)"), "TcpClient%1HeartBeatInterval"}}};
    return definition;
}

// The shortest of the three numbered channels: a target address, its port and the format, with no
// command rows.
const ChannelDefinition& udpChannel()
{
    static const ChannelDefinition definition{
        "UdpSubWdg",
        QT_TRANSLATE_NOOP("UdpSubWdg", "UDP "),
        "Udp%1Enable",
        nullptr,
        {{QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Target IP"), "Udp%1TargetIp", Address},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Target Port"), "Udp%1TargetPort"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Output data format"), "Udp%1OutputFormat", Format}}};
    return definition;
}

// The first channel without numbering: its feature names have no %1, and its text, enable feature
// and choice are all null. Code that walks the definitions must allow for null in these three
// places.
const ChannelDefinition& serialPortChannel()
{
    static const ChannelDefinition definition{
        "SerialPortSubWdg",
        nullptr,
        nullptr,
        nullptr,
        {{QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Baud Rate"), "SerialPortBaudrate"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Flow Control"), "SerialPortFlowcontrol"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Stop Bit"), "SerialPortStopbit"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Parity Bit"), "SerialPortParitybit"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Data Bit"), "SerialPortDatabit"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Output data format"), "SerialPortOutputFormat", Format}}};
    return definition;
}

// Has the same five line settings as the serial port, yet the names cannot be made by swapping the
// prefix: SerialPortFlowcontrol corresponds to ModbusRTUFlowCtrl. That is why each is spelled out.
const ChannelDefinition& modbusRtuChannel()
{
    // The choice is held by pointer, which stays valid because it refers to a constant at
    // namespace scope.
    static const ChannelDefinition definition{
        "ModbusComSubWdg",
        nullptr,
        nullptr,
        &kModbusRtuRole,
        {{QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Baud Rate"), "ModbusRTUBaudrate"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Flow Control"), "ModbusRTUFlowCtrl"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Stop Bit"), "ModbusRTUStopbit"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Parity Bit"), "ModbusRTUParitybit"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Data Bit"), "ModbusRTUDatabit"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Output data format"), "ModbusRTUOutputDataFormat", Format},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Response Time(ms)"), "ModbusRTUResponseTimeOut"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Retry Count"), "ModbusRTURetryCount"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Slave ID"), "ModbusRTUSlaveID"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Start Address"), "ModbusRTUStartAddr"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Byte Swap the Result"), "ModbusRTUByteSwap"}}};
    return definition;
}

const ChannelDefinition& modbusTcpChannel()
{
    // The two "Port" rows are told apart by the reader: one is offered for each role.
    static const ChannelDefinition definition{
        "ModbusTcpSubWdg",
        nullptr,
        nullptr,
        &kModbusTcpRole,
        {{QT_TRANSLATE_NOOP("ParamPageWidgetItem", "ServerIP"), "ModbusTCPMasterDstIP", Address},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Port"), "ModbusTCPMasterDstPort"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Port"), "ModbusTCPSlavePort"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Output data format"), "ModbusTCPOutputDataFormat", Format},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Response Time(ms)"), "ModbusTCPResponseTimeOut"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Retry Count"), "ModbusTCPRetryCount"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Slave ID"), "ModbusTCPSlaveID"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Start Address"), "ModbusTCPStartAddr"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Byte Swap the Result"), "ModbusTCPByteSwap"}}};
    return definition;
}

// "Output Data Format" differs in capitals from the "Output data format" of the tables above. To
// the translator these are two separate keys, and each needs its own entry.
const ChannelDefinition& finsChannel()
{
    static const ChannelDefinition definition{
        "FinsSubWdg",
        nullptr,
        nullptr,
        &kFinsTransport,
        {{QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Server IP"), "FinsDstIp", Address},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Port"), "FinsDstPort"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Output Data Format"), "FinsOutputFormat", Format},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Start Address"), "FinsStartAddr"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Result Size(Byte)"), "FinsResultSize"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Byte Swap the Result"), "FinsByteSwap"}}};
    return definition;
}

// The address row comes third here but first in the FINS table, so code that treats addresses
// specially has to go by the role and not by the position.
const ChannelDefinition& mcChannel()
{
    static const ChannelDefinition definition{
        "MCSubWdg",
        nullptr,
        nullptr,
        &kMcTransport,
        {{QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Master Station Model"), "MCSeries"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Data Format"), "MCDataFormat"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Server IP"), "MCDstIp", Address},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Port"), "MCDstPort"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Output Data Format"), "MCOutputFormat", Format},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Start Address"), "MCStartAddr"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Result Size(Byte)"), "MCResultSize"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Byte Swap the Result"), "MCByteSwap"}}};
    return definition;
}

// The reader is known here by a station name, which has a role of its own, and the table has
// neither an address nor a port row.
const ChannelDefinition& profinetChannel()
{
    static const ChannelDefinition definition{
        "ProfinetSubWdg",
        nullptr,
        nullptr,
        nullptr,
        {{QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Name of Station"), "ProfinetDeviceName", RowRole::StationName},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Output Data Format"), "ProfinetOutputFormat", Format},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Result Size"), "ProfinetResultSize"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Byte Swap the Result"), "ProfinetByteSwap"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Result Module Size"), "ProfinetResultModuleSize"}}};
    return definition;
}

// Here the byte swap feature ends in Enable, unlike ByteSwap in the other tables, so its name
// cannot be derived from the channel's prefix.
const ChannelDefinition& eipChannel()
{
    static const ChannelDefinition definition{
        "EIPSubWdg",
        nullptr,
        nullptr,
        nullptr,
        {{QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Input Data Size(Byte)"), "EIPInputDataSize"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Output Data Size(Byte)"), "EIPOutputDataSize"},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Output Data Format"), "EIPOutputDataFormat", Format},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Byte Swap the Result"), "EIPByteSwapEnable"}}};
    return definition;
}

// The destination is one URL row with its own role, in place of separate address and port rows.
const ChannelDefinition& httpChannel()
{
    static const ChannelDefinition definition{
        "HttpSubWdg",
        nullptr,
        nullptr,
        nullptr,
        {{QT_TRANSLATE_NOOP("ParamPageWidgetItem", "HTTP URL"), "HttpURL", RowRole::Url},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Output Data Format"), "HttpOutputFormat", Format},
         {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Content Type"), "HttpContentType"}}};
    return definition;
}

// Builds a new vector on each call, but the pointers in it lead to the same static objects every
// time. They can therefore be kept and compared, and must not be deleted.
std::vector<const ChannelDefinition*> outputChannels()
{
    // Holds all eleven channels, the three with numbered feature names first. A new channel
    // function has to be added here as well, or code that walks this list will not see it.
    return {&tcpServerChannel(), &tcpClientChannel(), &udpChannel(),  &serialPortChannel(),
            &modbusRtuChannel(), &modbusTcpChannel(), &finsChannel(), &mcChannel(),
            &profinetChannel(),  &eipChannel(),       &httpChannel()};
}

} // namespace commpage

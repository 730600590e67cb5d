#pragma once

#include <vector>

// What sets one output channel's page apart from the others: its rows and what each row is to the page, an
// optional two-button choice, and for the channels with five instances the title and the enable feature. Feature
// names may hold "%1", the instance number. Texts are the untranslated English ones: row labels are translated by
// the rows ("ParamPageWidgetItem"), the page's own texts in `context`.
namespace commpage {

enum class RowRole {
    Plain,
    OutputFormat,  // the channel's output format, "Format 1" to "Format 8"
    Address,       // an IPv4 address: IpValidator
    StationName,   // a PROFINET station name: StationNameValidator
    Url,           // the HTTP target: UrlValidator
    CommandFormat, // "Hex" or not: picks the validator of the Command rows
    Command,       // a command text: HexValidator or ByteLengthValidator
};

struct RowDefinition {
    const char* label;
    const char* feature;
    RowRole role = RowRole::Plain;
};

// A row of two radio buttons writing the entry of the button clicked; always shown, first row of its page.
struct ChoiceDefinition {
    const char* label;
    const char* feature;
    const char* first;  // entry and text of the first button
    const char* second; // entry and text of the second
    bool retranslated;  // whether the button texts follow a language change
};

struct ChannelDefinition {
    const char* context;                 // translation context of the page's title and choice texts
    const char* title = nullptr;         // instance pages: the title before the number ("TCP Server ")
    const char* enableFeature = nullptr; // instance pages: the enable of an instance ("TcpServer%1Enable")
    const ChoiceDefinition* choice = nullptr;
    std::vector<RowDefinition> rows;
};

// The eleven output channels.
const ChannelDefinition& tcpServerChannel();
const ChannelDefinition& tcpClientChannel();
const ChannelDefinition& udpChannel();
const ChannelDefinition& serialPortChannel();
const ChannelDefinition& modbusRtuChannel();
const ChannelDefinition& modbusTcpChannel();
const ChannelDefinition& finsChannel();
const ChannelDefinition& mcChannel();
const ChannelDefinition& profinetChannel();
const ChannelDefinition& eipChannel();
const ChannelDefinition& httpChannel();
// All eleven, in the order above.
std::vector<const ChannelDefinition*> outputChannels();

// Byte limits of the reader's texts.
constexpr int kCommandBytes = 128;
constexpr int kAddressBytes = 32;
constexpr int kStationNameBytes = 32;
constexpr int kUrlBytes = 128;

} // namespace commpage

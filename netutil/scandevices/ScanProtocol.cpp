/*
 * Builds the XML and JSON texts sent to readers and turns their answers into device records. An
 * answer first goes through answerText, which cuts the bracketed prefix; the rest is either
 * rewritten by relayDatagram or read by one of the two parse functions. Both parsers begin with
 * readCommonHead, which refuses incomplete answers and ties the reader to a local adapter, and
 * then fill in the optional members. The extended parser also derives model classes and interface
 * flags, in an order that matters because later steps override earlier ones. No state is kept
 * between calls.
 */
#include "internal/ScanProtocol.h"

#include <json/json.h>
#include <pugixml.hpp>

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <type_traits>

using QELBASE::QelScanDevices;

namespace scan {

namespace {

// Collects what pugixml saves; write appends because one save may hand over the document in
// several pieces.
struct xml_string_writer : pugi::xml_writer {
    std::string result;
    void write(const void* data, size_t size) override { result.append(static_cast<const char*>(data), size); }
};

// The element names go out exactly as spelled here, and answerObject looks up ComamndResult under
// the same spelling, so a change on one side alone would break the exchange.
std::string requestDocument(const std::string& content, const std::string& value, const std::string& destination)
{
    pugi::xml_document doc;
    auto declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "yes";
    auto root = doc.append_child("BarcodeScanner");
    root.append_attribute("Version") = "1.0";
    auto command = root.append_child("Command");
    const std::pair<const char*, std::string> children[] = {
        {"CommandID", "0"},   {"ComamndType", "0"}, {"ComamndStatus", "0"}, {"ComamndResult", ""},
        {"Content", content}, {"Value", value},     {"Source", ""},         {"Destination", destination},
    };
    for (const auto& [name, text] : children) {
        auto element = command.append_child(name);
        // An empty value still leaves its element in the document, just without a text node.
        if (!text.empty())
            element.text().set(text.c_str());
    }
    xml_string_writer writer;
    doc.save(writer, "\t");
    return writer.result;
}

std::string writeJson(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    return Json::writeString(builder, value);
}

// The JSON object of an answer document: the text after the first "|" of its ComamndResult.
bool answerObject(const std::string& text, Json::Value& object)
{
    pugi::xml_document doc;
    if (!doc.load_string(text.c_str()))
        return false;
    // A missing node yields an empty handle in pugixml and finally an empty text, so a document of
    // another shape ends at the search for the bar instead of needing a check at each level.
    const std::string result = doc.child("BarcodeScanner").child("Command").child("ComamndResult").text().get();
    const auto bar = result.find('|');
    if (bar == std::string::npos)
        return false;
    const std::string json = result.substr(bar + 1);
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // Any message left in errors refuses the answer, even when parse itself reports success.
    if (!reader->parse(json.data(), json.data() + json.size(), &object, &errors) || !errors.empty())
        return false;
    // Arrays and plain values are refused here because the callers go on to look up members by
    // name.
    return object.isObject();
}

// A member read as text; false when missing (or not a plain value).
bool member(const Json::Value& object, const char* key, std::string& out)
{
    if (!object.isMember(key))
        return false;
    const Json::Value& v = object[key];
    // Arrays, objects and null stop here, as asString cannot turn an array or object into text. On
    // every false return out keeps its old value, which lets callers set a default beforehand.
    if (!v.isString() && !v.isNumeric() && !v.isBool())
        return false;
    out = v.asString();
    return true;
}

std::string memberOr(const Json::Value& object, const char* key, const std::string& fallback = {})
{
    std::string value;
    return member(object, key, value) ? value : fallback;
}

const AdapterInfo_t* adapterWithIp(const std::vector<AdapterInfo_t>& adapters, const std::string& ip)
{
    for (const auto& adapter : adapters) {
        if (adapter.ip == ip)
            return &adapter;
    }
    return nullptr;
}

// The first address of the adapter in the subnet `net` (reader address AND mask); nullptr when none.
const AdapterAddress_t* addressInSubnet(const AdapterInfo_t& adapter, uint32_t net)
{
    for (const auto& address : adapter.addresses) {
        // Each address is masked with its own netmask, while net was masked with the reader's.
        // Both are in network order, so they compare without conversion.
        if ((ipValue(address.ip) & ipValue(address.netmask)) == net)
            return &address;
    }
    return nullptr;
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The model text that the classification reads.
std::string modelText(const Json::Value& object, bool boxRule)
{
    std::string devicetype;
    // Without a devicetype the model text is empty, even if the answer has a devicefulltype.
    if (!member(object, "devicetype", devicetype))
        return {};
    if (boxRule && contains(devicetype, "BOX"))
        return devicetype;
    std::string fulltype;
    if (member(object, "devicefulltype", fulltype) && !fulltype.empty()) {
        const auto parts = splitDash(fulltype);
        if (parts.empty())
            return {};
        // A leading VYK is skipped: "VYK-LxB1-X" and "LxB1-X" both give "LxB1".
        if (parts[0] == "VYK")
            return parts.size() > 1 ? parts[1] : std::string(); // no second part: no model text
        return parts[0];
    }
    const auto parts = splitDash(devicetype);
    // "X-LxB1" gives "LxB1", but "X-USB" is returned whole, so that interfaceLetters can still
    // find the USB in it.
    if (parts.size() < 2 || parts[1] == "USB" || parts[1] == "WIRELESS")
        return devicetype;
    return parts[1];
}

struct ModelClass {
    const char* code;
    int32_t class1;
    uint32_t class2;
    uint32_t class3;
    int flag; // 0 false, 1 true, 2 true when the full type is empty
};

// classify takes the first row whose code occurs anywhere in the model text, so order matters
// where one code contains another: "LxD2S" already matches the LxD2 row, which holds the same
// values.
const ModelClass kModelTable[] = {
    {"LxB1", 1, 2, 2, 0}, {"LxB2", 1, 2, 2, 0}, {"LxB3", 1, 2, 2, 0},  {"LxS1", 1, 2, 2, 0}, {"LxS2", 1, 2, 2, 0},
    {"LxD1", 4, 3, 3, 1}, {"LxD2", 4, 3, 3, 1}, {"LxD2S", 4, 3, 3, 1}, {"LxE1", 4, 3, 3, 1}, {"LxF1", 3, 0, 0, 2},
    {"LxF2", 3, 0, 0, 0}, {"LxF3", 3, 0, 0, 0}, {"LxR1", 3, 0, 0, 0},  {"LxR2", 3, 0, 0, 0}, {"LxW1", 4, 3, 3, 0},
    {"LxL1", 0, 0, 2, 0}, {"LxC1", 4, 3, 3, 1}, {"LxS3", 1, 1, 2, 0},  {"LxT1", 1, 1, 1, 0},
};

void classify(const std::string& model, QelScanDevices::DeviceInfo2_t& d)
{
    // These values stand for a model that matches no row; modelflag is then left as the caller had
    // it.
    d.modelclass1 = 4;
    d.modelclass2 = 3;
    d.modelclass3 = 3;
    for (const auto& entry : kModelTable) {
        if (!contains(model, entry.code))
            continue;
        d.modelclass1 = entry.class1;
        d.modelclass2 = entry.class2;
        d.modelclass3 = entry.class3;
        // Needs devicefulltype to be filled in already: for LxF1 the flag is true when that text
        // is empty and false otherwise.
        d.modelflag = entry.flag == 2 ? d.devicefulltype.empty() : entry.flag == 1;
        break;
    }
}

// Must run after classify, because USB sets modelclass2 and modelclass3 back to 0. Without a full
// type the flags come from words in the model text; otherwise one part of the full type decides.
void interfaceLetters(const std::string& model, const std::vector<std::string>& parts, QelScanDevices::DeviceInfo2_t& d)
{
    if (d.devicefulltype.empty()) {
        d.usb = false;
        if (contains(model, "USB")) {
            d.modelclass2 = 0;
            d.modelclass3 = 0;
            d.usb = true;
        }
        d.wireless = contains(model, "WIRELESS");
        d.flagb = false;
        d.serialport = true;
        d.flage = true;
        return;
    }
    d.flage = d.usb = d.serialport = d.wireless = d.flagb = false;
    if (parts.size() < 5)
        return;
    // With exactly five parts the letter is the last one, as in "A-B-C-D-U"; with more it is the
    // sixth, as in "A-B-C-D-13-U", where the fifth holds a number that parseDeviceInfo2 reads. An
    // unknown letter leaves all five flags false.
    const std::string& letter = parts.size() == 5 ? parts[4] : parts[5];
    if (letter == "E") {
        d.flage = true;
    } else if (letter == "U") {
        d.usb = true;
        d.modelclass2 = 0;
        d.modelclass3 = 0;
    } else if (letter == "S") {
        d.serialport = true;
    } else if (letter == "W" || letter == "WB") {
        d.wireless = true;
        d.flage = true;
    } else if (letter == "B") {
        d.flagb = true;
    } else if (letter == "ESD") {
        d.flage = true;
        d.serialport = true;
    }
}

// The steps both records share: the answer's object, its ipv4, the named adapter (one of the table's first
// addresses) and, for a reader in one of that adapter's subnets (reader address AND `readerMask`), the matching
// address. False when the answer is incomplete.
template <class Device>
bool readCommonHead(const std::string& text, const std::vector<AdapterInfo_t>& adapters, Json::Value& object, Device& d,
                    const AdapterAddress_t** matched)
{
    if (!answerObject(text, object))
        return false;
    if (!member(object, "ipv4", d.ipv4) || d.ipv4.empty())
        return false;
    // Used for the subnet test when the answer names no mask; member leaves it untouched in that
    // case.
    std::string netmask = "255.255.255.0";
    // The extended record tests the subnet with the reader's own mask, when it names one.
    if constexpr (std::is_same_v<Device, QelScanDevices::DeviceInfo2_t>) {
        if (member(object, "netmask", netmask))
            d.netmask = netmask;
    }
    if (!member(object, "adapter", d.adapter))
        return false;
    const AdapterInfo_t* adapter = adapterWithIp(adapters, d.adapter);
    if (!adapter)
        return false;
    d.adapternetmask = adapter->netmask;
    d.adaptergateway = adapter->gateway;
    d.adaptermac = adapter->mac;
    *matched = addressInSubnet(*adapter, ipValue(d.ipv4) & ipValue(netmask));
    // The record then names the address that shares the reader's subnet instead of the one the
    // reader reported. No match is not a failure: the reported address stays.
    if (*matched)
        d.adapter = (*matched)->ip;
    // The MAC is checked last, so d may be partly filled when this returns false.
    return member(object, "macaddress", d.macaddress) && !d.macaddress.empty();
}

} // namespace

// Empty parts between dashes are kept, but a trailing dash adds none: "A--B-" gives "A", "" and
// "B". An empty text gives no parts, so callers check the size before indexing.
std::vector<std::string> splitDash(const std::string& text)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, '-'))
        parts.push_back(part);
    return parts;
}

// Reads the number at the start and ignores what follows: "640px" gives 640. Text without a
// leading number and values outside 32 bits give 0, so a result of 0 does not prove that a number
// was there.
int32_t leadingInt(const std::string& text)
{
    // strtoll sets errno on overflow but does not clear it, so an old ERANGE would otherwise turn
    // a good value into 0.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return 0;
    return static_cast<int32_t>(value);
}

// Takes the full four-part decimal form that inet_pton accepts; ip is unchanged on failure.
bool readIpv4(const std::string& dotted, uint32_t& ip)
{
    in_addr addr{};
    if (inet_pton(AF_INET, dotted.c_str(), &addr) != 1)
        return false;
    ip = addr.s_addr;
    return true;
}

uint32_t ipValue(const std::string& dotted)
{
    uint32_t ip = 0;
    return readIpv4(dotted, ip) ? ip : 0;
}

std::string discoveryRequest()
{
    return "[BarcodeScanner, 0]" + requestDocument("FindBarcodeScaner", "", "");
}

std::string ipConfigRequest(bool dynamic, const std::string& destinationIPv4, const std::string& ipv4,
                            const std::string& netmask, const std::string& gateway, const std::string& macaddress)
{
    Json::Value settings(Json::objectValue);
    settings["destinationIPv4"] = destinationIPv4;
    settings["gateway"] = gateway;
    settings["ipv4"] = ipv4;
    settings["macaddress"] = macaddress;
    settings["netmask"] = netmask;
    // The JSON travels as text inside the Value element, so pugixml escapes markup characters in
    // it. The destination is sent twice, in the settings and as the Destination element.
    return "[BarcodeScanner, 1]" +
           requestDocument(dynamic ? "IPConfigure2" : "IPConfigure", writeJson(settings), destinationIPv4);
}

// Unlike the other requests this is bare JSON, with no bracketed prefix and no XML, and its flags
// are the strings "1" and "0".
std::string dhcpSwitch(bool dhcp, const std::string& ip, const std::string& mac)
{
    Json::Value object(Json::objectValue);
    object["cmd"] = "1";
    object["dhcp"] = dhcp ? "1" : "0";
    object["ip"] = ip;
    object["mac"] = mac;
    return writeJson(object);
}

std::string answerText(const char* data, size_t length)
{
    // The length bounds the copy, so data needs no terminating zero. A text without a bracket is
    // returned whole.
    std::string text(data, length);
    const auto bracket = text.find(']');
    return bracket == std::string::npos ? text : text.substr(bracket + 1);
}

std::string relayDatagram(const std::string& text, const std::string& senderIp, std::string* destination)
{
    Json::Value object;
    if (!answerObject(text, object))
        return {};
    // answerObject hands back just the JSON, so the text is parsed again for editing; the result
    // needs no check because the same text has just loaded there.
    pugi::xml_document doc;
    doc.load_string(text.c_str());
    auto target = doc.child("BarcodeScanner").child("Command").child("Destination");
    // A missing Destination element stops the relay, while an empty one is accepted and filled.
    if (!target)
        return {};
    // Read before the sender's address overwrites it below; callers that don't need it may pass
    // null.
    if (destination)
        *destination = target.text().get();
    target.text().set(senderIp.c_str());
    xml_string_writer writer;
    doc.save(writer, "\t");
    return "[BarcodeScanner, 0]" + writer.result;
}

bool parseDeviceInfo(const std::string& text, const std::vector<AdapterInfo_t>& adapters,
                     QelScanDevices::DeviceInfo_t& d)
{
    Json::Value object;
    const AdapterAddress_t* matched = nullptr;
    if (!readCommonHead(text, adapters, object, d, &matched))
        return false;
    // From here on members are optional: the results are ignored and a missing one leaves its
    // field unchanged.
    member(object, "codeversion", d.codeversion);
    member(object, "devicealias", d.devicealias);
    member(object, "devicemaker", d.devicemaker);
    if (object.isMember("devicetype"))
        d.devicetype = modelText(object, false);
    member(object, "firmware", d.firmware);
    member(object, "producttype", d.producttype);
    member(object, "sn", d.sn);
    // Comes after both members are read, so the product type can stand in for a missing or empty
    // alias.
    if (d.devicealias.empty())
        d.devicealias = d.producttype;
    return true;
}

bool parseDeviceInfo2(const std::string& text, const std::vector<AdapterInfo_t>& adapters,
                      QelScanDevices::DeviceInfo2_t& d)
{
    Json::Value object;
    const AdapterAddress_t* matched = nullptr;
    if (!readCommonHead(text, adapters, object, d, &matched))
        return false;
    // readCommonHead stored the mask of the adapter's first address; this replaces it with the
    // mask of the address that matched.
    if (matched)
        d.adapternetmask = matched->netmask;
    member(object, "codeversion", d.codeversion);
    member(object, "devicealias", d.devicealias);
    member(object, "devicemaker", d.devicemaker);
    const std::string model = modelText(object, true);
    member(object, "firmware", d.firmware);
    member(object, "producttype", d.producttype);
    member(object, "sn", d.sn);
    member(object, "gateway", d.gateway);
    d.ImageW = d.ImageH = 0;
    d.rt = false;
    member(object, "chip", d.chip);
    d.ImageH = leadingInt(memberOr(object, "ImageH"));
    d.ImageW = leadingInt(memberOr(object, "ImageW"));
    d.rt = memberOr(object, "rt") == "1";
    // Must precede classify and interfaceLetters, which both branch on whether the full type is
    // empty.
    member(object, "devicefulltype", d.devicefulltype);
    const auto parts = splitDash(d.devicefulltype);
    d.fulltypeg = parts.size() > 2 && contains(parts[2], "G");
    d.busy = memberOr(object, "busy") == "1";
    classify(model, d);
    interfaceLetters(model, parts, d);
    // Comes after interfaceLetters, which resets the flag; the answer can switch it on but not
    // off.
    if (memberOr(object, "serialport") == "1")
        d.serialport = true;
    if (d.devicealias.empty())
        d.devicealias = d.producttype;
    if (parts.size() > 5) {
        // A fifth part ending in 3 sets the class: "13" leaves 3 after the division by 10, "12"
        // does not. Being last, this also overrides the 0 that USB wrote.
        const int32_t fifth = leadingInt(parts[4]);
        if (fifth >= 0 && fifth % 10 == 3)
            d.modelclass3 = 2;
    }
    // Stores the devicetype as sent, whereas parseDeviceInfo stores the shortened model text.
    member(object, "devicetype", d.devicetype);
    return true;
}

} // namespace scan

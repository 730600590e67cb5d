/*
 * Translates between discovery datagrams and plain structs, with no sockets and no state kept
 * between calls. parseDiscoveryRequest() tells the two request forms apart by a closing bracket
 * and sets `kind` only after the checks of that form have passed, so an early return means "no
 * request". buildDiscoveryAnswer() turns a report into JSON and puts that as text into an XML
 * element.
 */
#include "ReaderDiscovery.h"

#include <json/json.h>
#include <pugixml.hpp>

#include <cctype>
#include <cstdio>
#include <memory>
#include <sstream>

namespace vykreadersim {

namespace {

bool parseJson(const std::string& text, Json::Value& out)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // The object test protects member(): looking up a key in a JSON array or number is an error in
    // jsoncpp.
    return reader->parse(text.data(), text.data() + text.size(), &out, &errors) && errors.empty() && out.isObject();
}

std::string member(const Json::Value& object, const char* key)
{
    // The const lookup gives null for an absent key and adds nothing. Only strings count: a `cmd`
    // of the number 1 reads as "" and does not equal "1".
    const Json::Value& v = object[key];
    return v.isString() ? v.asString() : std::string();
}

// Lets pugixml save into a string. write() may be called several times for one document, so it
// appends.
struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

} // namespace

DiscoveryRequest parseDiscoveryRequest(const std::string& datagram)
{
    DiscoveryRequest request;
    if (datagram.empty())
        return request;
    // The bracket ends the prefix, and the XML begins right behind it; what the prefix says is not
    // checked.
    const auto bracket = datagram.find(']');
    if (bracket == std::string::npos) {
        // The DHCP switch is a bare JSON object.
        Json::Value j;
        if (!parseJson(datagram, j) || member(j, "cmd") != "1")
            return request;
        request.kind = DiscoveryRequest::Kind::Dhcp;
        request.dhcp = member(j, "dhcp") == "1";
        request.destination = member(j, "ip");
        request.mac = member(j, "mac");
        return request;
    }
    pugi::xml_document doc;
    if (!doc.load_buffer(datagram.data() + bracket + 1, datagram.size() - bracket - 1))
        return request;
    // A missing BarcodeScanner gives a null node whose child() is null too, so the one test below
    // covers both levels.
    const pugi::xml_node command = doc.child("BarcodeScanner").child("Command");
    if (!command)
        return request;
    // Answers (and the PC's relays of them) carry a result: a reader never answers those.
    if (!std::string(command.child_value("ComamndResult")).empty())
        return request;
    const std::string content = command.child_value("Content");
    // Odd spellings such as FindBarcodeScaner are wire text, matched byte for byte and used by the
    // answer as well, so they must stay as they are.
    if (content == "FindBarcodeScaner") {
        request.kind = DiscoveryRequest::Kind::Find;
        return request;
    }
    if (content != "IPConfigure" && content != "IPConfigure2")
        return request;
    Json::Value j;
    // Value carries a JSON object as text. If it does not parse, `kind` is still None and the
    // datagram is ignored.
    if (!parseJson(command.child_value("Value"), j))
        return request;
    request.kind =
        content == "IPConfigure" ? DiscoveryRequest::Kind::IpConfigure : DiscoveryRequest::Kind::IpConfigureDynamic;
    request.destination = command.child_value("Destination");
    // The XML element wins; the JSON field serves only when that element is absent or empty.
    if (request.destination.empty())
        request.destination = member(j, "destinationIPv4");
    request.ipv4 = member(j, "ipv4");
    request.netmask = member(j, "netmask");
    request.gateway = member(j, "gateway");
    request.mac = member(j, "macaddress");
    return request;
}

std::string buildDiscoveryAnswer(const ReaderReport& r)
{
    // Flags and sizes go out as strings, not as JSON booleans or numbers: a width of 1280 is
    // written "1280".
    Json::Value j(Json::objectValue);
    j["adapter"] = r.adapter;
    j["busy"] = r.busy ? "1" : "0";
    j["chip"] = r.chip;
    j["codeversion"] = r.codeVersion;
    j["devicealias"] = r.alias;
    j["devicefulltype"] = r.deviceFullType;
    j["devicemaker"] = r.maker;
    j["devicetype"] = r.deviceType;
    j["dhcp"] = r.dhcp ? "1" : "0";
    j["firmware"] = r.firmware;
    j["gateway"] = r.gateway;
    j["ImageH"] = std::to_string(r.imageHeight);
    j["ImageW"] = std::to_string(r.imageWidth);
    j["ipv4"] = r.ipv4;
    j["macaddress"] = r.mac;
    j["netmask"] = r.netmask;
    j["producttype"] = r.productType;
    j["rt"] = "0";
    j["serialport"] = "1";
    j["sn"] = r.serial;
    Json::StreamWriterBuilder writer;
    const std::string json = Json::writeString(writer, j);

    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    pugi::xml_node root = doc.append_child("BarcodeScanner");
    root.append_attribute("Version") = "1.0";
    pugi::xml_node command = root.append_child("Command");
    auto add = [&](const char* name, const std::string& text) {
        pugi::xml_node n = command.append_child(name);
        // An empty value still leaves its element in the document, just without text.
        if (!text.empty())
            n.text().set(text.c_str());
    };
    add("CommandID", "0");
    add("ComamndType", "1");
    const std::string status = r.refused ? "1" : "0";
    add("ComamndStatus", status);
    // For an accepted request this reads "0|{...}"; pugixml escapes the JSON on saving. Being
    // non-empty, it also makes parseDiscoveryRequest() in another reader ignore this datagram.
    add("ComamndResult", status + "|" + json);
    add("Content", "FindBarcodeScaner");
    add("Value", "");
    add("Source", r.ipv4);
    add("Destination", r.adapter);
    StringWriter out;
    doc.save(out);
    return "[BarcodeScanner, 0]" + out.text;
}

std::string formatMac(const uint8_t mac[6])
{
    // Six pairs and five colons are 17 characters, which fit with the terminator.
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return buf;
}

bool macMatches(const std::string& text, const uint8_t mac[6])
{
    // Both sides are reduced to upper-case hex digits, so "02-56-59-4b-00-01" and "0256.594B.0001"
    // both become 0256594B0001. Leading zeros must be written out, since a text with fewer digits
    // does not match, and an empty text does not either.
    std::string hex;
    for (char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c)))
            hex += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        else if (c != ':' && c != '-' && c != '.' && c != ' ')
            return false;
    }
    const std::string mine = formatMac(mac);
    std::string mineHex;
    for (char c : mine) {
        if (c != ':')
            mineHex += c;
    }
    return hex == mineHex;
}

} // namespace vykreadersim

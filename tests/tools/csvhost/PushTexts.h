#pragma once

// The texts readers push to Csv Host Tool, for the tests: the worked example of the protocol and builders of
// csvInfo and csvData elements.

#include <string>
#include <vector>

namespace csvtest {

// The csvInfo of reader alpha: its rows go to lineA with a date suffix, in the tool's folder.
inline const std::string kExampleInfo = "<csvInfo Version='1'>\n"
                                        "<SN value='alpha'/>\n"
                                        "<Status value='1'/>\n"
                                        "<csvFilePath value=''/>\n"
                                        "<Isdate value='1'/>\n"
                                        "<csvFileName value='lineA'/>\n"
                                        "<SendCondition value=''/>\n"
                                        "<KeyName><item value='CodeString'/><item value='CodeType'/></KeyName>\n"
                                        "<SendText/>\n"
                                        "</csvInfo>\n";

// One result: apple, pear.
inline const std::string kExampleData = "<csvData Version='1'>\n"
                                        "<KeyName><item value='CodeString'/><item value='CodeType'/></KeyName>\n"
                                        "<SendText><item value='apple'/><item value='pear'/></SendText>\n"
                                        "</csvData>\n";

// The file the example gives (a new file, English headings).
inline const std::string kExampleFile = "\"CodeString\",\"CodeType\",\r\n\"apple\",\"pear\",\r\n";

inline std::string xmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\t':
            out += "&#9;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

inline std::string listElement(const char* name, const std::vector<std::string>& values)
{
    std::string out = std::string("<") + name + ">";
    for (const std::string& v : values)
        out += "<item value=\"" + xmlEscaped(v) + "\"/>";
    return out + "</" + name + ">";
}

inline std::string csvInfo(const std::string& serial, const std::string& folder, const std::string& name,
                           bool dated = false)
{
    return "<csvInfo Version=\"1\">\n<SN value=\"" + xmlEscaped(serial) + "\"/>\n<Status value=\"1\"/>\n" +
           "<csvFilePath value=\"" + xmlEscaped(folder) + "\"/>\n<Isdate value=\"" + (dated ? "1" : "0") + "\"/>\n" +
           "<csvFileName value=\"" + xmlEscaped(name) + "\"/>\n<SendCondition value=\"\"/>\n<KeyName/>\n<SendText/>\n" +
           "</csvInfo>\n";
}

inline std::string csvData(const std::vector<std::string>& keys, const std::vector<std::string>& values)
{
    return "<csvData Version=\"1\">\n" + listElement("KeyName", keys) + "\n" + listElement("SendText", values) +
           "\n</csvData>\n";
}

} // namespace csvtest

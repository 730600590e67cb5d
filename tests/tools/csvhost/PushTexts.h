#pragma once

// The texts readers push to Csv Host Tool, for the tests: the worked example of the protocol and builders of
// csvInfo and csvData elements.

#include <QString>
#include <QXmlStreamWriter>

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

// An element written by Qt's XML writer: each value in a `value` attribute (line breaks kept as character
// references), a list's values as its children, a line feed after each child and the end tag.
class ElementText {
public:
    explicit ElementText(const char* root) : m_xml(&m_text)
    {
        m_xml.writeStartElement(root);
        m_xml.writeAttribute("Version", "1");
        m_xml.writeCharacters("\n");
    }
    ElementText& value(const char* name, const std::string& value)
    {
        m_xml.writeEmptyElement(name);
        m_xml.writeAttribute("value", QString::fromStdString(value));
        m_xml.writeCharacters("\n");
        return *this;
    }
    ElementText& list(const char* name, const std::vector<std::string>& values)
    {
        m_xml.writeStartElement(name);
        for (const std::string& v : values) {
            m_xml.writeEmptyElement("item");
            m_xml.writeAttribute("value", QString::fromStdString(v));
        }
        m_xml.writeEndElement();
        m_xml.writeCharacters("\n");
        return *this;
    }
    std::string text()
    {
        m_xml.writeEndElement();
        return m_text.toStdString() + "\n";
    }

private:
    QString m_text;
    QXmlStreamWriter m_xml;
};

inline std::string csvInfo(const std::string& serial, const std::string& folder, const std::string& name,
                           bool dated = false)
{
    return ElementText("csvInfo")
        .value("SN", serial)
        .value("Status", "1")
        .value("csvFilePath", folder)
        .value("Isdate", dated ? "1" : "0")
        .value("csvFileName", name)
        .value("SendCondition", "")
        .list("KeyName", {})
        .list("SendText", {})
        .text();
}

inline std::string csvData(const std::vector<std::string>& keys, const std::vector<std::string>& values)
{
    return ElementText("csvData").list("KeyName", keys).list("SendText", values).text();
}

} // namespace csvtest

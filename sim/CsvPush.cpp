/*
 * Builds the XML texts and the table rows of the CSV push. csvRows turns a finished cycle into
 * rows by asking value() for each configured key, and csvDataText wraps one such row with the key
 * names. Since rows follow the order of info.keys, the same key list has to go into csvInfoText
 * and csvDataText for names and values to line up. Escaping happens only when the XML is written,
 * so rows hold plain text.
 */
#include "CsvPush.h"

#include "ResultChunks.h"
#include "XmlText.h"

#include <cstdio>

namespace vykreadersim {

namespace {

std::string list(const char* element, const std::vector<std::string>& values)
{
    // Without values the element closes itself, which csvDataText has to avoid for SendText.
    if (values.empty())
        return std::string("<") + element + "/>";
    std::string out = std::string("<") + element + ">";
    for (const std::string& v : values)
        out += "<item value=\"" + xmlEscape(v) + "\"/>";
    return out + "</" + element + ">";
}

std::string single(const char* element, const std::string& value)
{
    return std::string("<") + element + " value=\"" + xmlEscape(value) + "\"/>\n";
}

// Two decimals, rounded: 3.14159 becomes "3.14".
std::string fixed(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string qualityGrade(const DecodeResult& d, const GradingSwitches& grading)
{
    const std::vector<uint8_t> record = decodeRecord(d, grading);
    // The grade blocks in record order; 0xFF in byte 0 marks one the code was not graded by.
    for (uint32_t off : {192u, 208u, 224u, 240u, 256u, 272u, 280u}) {
        // The first block that is not marked decides, even if later ones are graded as well. The
        // record must reach at least past offset 280.
        if (record[off] != 0xFF)
            return std::string(1, static_cast<char>(record[off]));
    }
    return {};
}

// Keys are compared exactly as spelled here. An unknown key gives an empty text instead of being
// left out, so the row keeps its number of columns.
std::string value(const std::string& key, const CycleReport& r, const CodeRead* c, const GradingSwitches& grading)
{
    // Time from the trigger to the result: 40 ms capture, 15 ms detection and 25 ms decoding put
    // the detection timestamp 80 ms after the trigger.
    const uint32_t total = r.captureMs + r.detectMs + r.algorithmMs;
    if (key == "DectionResult")
        return r.codes.empty() ? "NG" : "OK";
    if (key == "TriggerTimestamp")
        return formatReaderTime(r.triggerTimeMs);
    if (key == "DectionTimestamp")
        return formatReaderTime(r.triggerTimeMs + total);
    if (key == "TriggerNumber")
        return std::to_string(r.triggerNumber);
    // Without a code the column falls back to the last image of the cycle.
    if (key == "ImageNumber")
        return std::to_string(c ? c->imageNumber : r.lastImage);
    if (key == "ParamGroupNumber")
        return std::to_string(r.groupNumber);
    if (key == "AcquisitionElapsedTime")
        return std::to_string(r.captureMs);
    if (key == "DetectElapsedTime")
        return std::to_string(r.detectMs);
    if (key == "DecodingElapsedTime")
        return std::to_string(r.algorithmMs);
    // Keys above this line work for a cycle without a code; keys below read the code and must stay
    // behind this check.
    if (!c)
        return {}; // code columns of a cycle without a code
    const DecodeResult& d = c->code;
    if (key == "CodeString")
        return d.text;
    if (key == "CodeType")
        return codeTypeName(d.codeType);
    if (key == "CodeLength")
        return std::to_string(d.text.size());
    if (key == "PPM")
        return fixed(d.ppm);
    if (key == "QualityGrade")
        return qualityGrade(d, grading);
    if (key == "ROINumber")
        return std::to_string(d.roi);
    // Not measured: the score is one of two constants, chosen by the worn flag.
    if (key == "DecodingScore")
        return std::to_string(d.worn ? 62 : 96);
    return {};
}

} // namespace

std::string csvInfoText(const std::string& serial, const CsvInfo& info)
{
    std::string out = "<csvInfo Version=\"1\">\n";
    out += single("SN", serial);
    out += single("Status", "1");
    out += single("csvFilePath", info.savePath);
    out += single("Isdate", info.dated ? "1" : "0");
    out += single("csvFileName", info.fileName);
    out += single("SendCondition", info.sendCondition);
    out += list("KeyName", info.keys) + "\n";
    out += "<SendText/>\n";
    out += "</csvInfo>\n";
    return out;
}

// A field added to csvInfoText must be compared here too, or a change to it goes unnoticed. The
// serial number is not part of the comparison.
bool sameCsvInfo(const CsvInfo& a, const CsvInfo& b)
{
    return a.savePath == b.savePath && a.fileName == b.fileName && a.sendCondition == b.sendCondition &&
           a.dated == b.dated && a.keys == b.keys;
}

std::string csvDataText(const std::vector<std::string>& keys, const std::vector<std::string>& values)
{
    std::string out = "<csvData Version=\"1\">\n";
    out += list("KeyName", keys) + "\n";
    // The collector takes an element as complete once "</SendText>" and then "</csvData>" each end a line.
    std::string text = list("SendText", values);
    // The self-closing form has no "</SendText>" for the collector to find, so an empty row is
    // written with both tags.
    if (values.empty())
        text = "<SendText></SendText>";
    out += text + "\n";
    out += "</csvData>\n";
    return out;
}

std::vector<std::vector<std::string>> csvRows(const CycleReport& report, const std::vector<OutputEntry>& entries,
                                              const CsvInfo& info)
{
    const bool ok = !report.codes.empty();
    // Any other send condition lets both kinds of cycle through.
    if ((info.sendCondition == "OK" && !ok) || (info.sendCondition == "NG" && ok))
        return {};
    std::vector<const CodeRead*> codes;
    for (const OutputEntry& e : entries) {
        if (e.code)
            codes.push_back(e.code);
    }
    // The null entry produces one row with empty code columns. This also happens when the cycle
    // has codes but no entry carries one; its result column then still says "OK".
    if (codes.empty())
        codes.push_back(nullptr);
    std::vector<std::vector<std::string>> rows;
    for (const CodeRead* c : codes) {
        std::vector<std::string> row;
        for (const std::string& key : info.keys)
            row.push_back(value(key, report, c, info.grading));
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace vykreadersim

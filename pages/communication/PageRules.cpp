/*
 * Answers the page's questions from plain values, without touching a widget or the reader. One
 * table ties sections, switch ids and enable features together, and the switch functions all look
 * things up in it. The file-name functions share a token list whose positions serve as token
 * indexes, and the preview and the rule check run the same substitution, so they agree on what
 * counts as a token. The command functions are a pair: one derives the stored length, the other
 * tells the format back from it.
 */
#include "PageRules.h"

#include <lxviewercore/IDeviceManager.h>

#include <QtGlobal>

namespace commpage {

namespace {

// Sample values of the tokens in the preview; the two times take the preview's time text.
const char* const kTokenSamples[] = {nullptr, nullptr, "0", "0", "0", "0", "NG", "", "QR"};

// The rule with each token replaced by its value, read once from the left as the reader names its files: text that
// becomes a token only once a token inside it is taken out ("<Code<CodeString>Type>") stays text.
QString substituteTokens(const QString& rule, const QStringList& values)
{
    const QStringList& tokens = fileNameTokens();
    QString out;
    out.reserve(rule.size());
    for (int i = 0; i < rule.size();) {
        int matched = -1;
        // At most one token can match at a position: each ends at its first ">", so none is the
        // beginning of another.
        for (int t = 0; t < tokens.size() && matched < 0; ++t)
            if (QStringView(rule).mid(i).startsWith(tokens.at(t), Qt::CaseSensitive))
                matched = t;
        if (matched < 0) {
            out += rule.at(i++);
            continue;
        }
        // The value goes straight to the output and the scan jumps past the token, so inserted
        // text is never searched again. With "QR" for the last token, "A_<CodeType>" gives "A_QR".
        out += values.at(matched);
        i += tokens.at(matched).size();
    }
    return out;
}

} // namespace

const std::vector<SectionInfo>& sections()
{
    // Switch ids do not follow the page order, so look them up and never use them as positions.
    // The first three features must end in "1Enable", the part switchWrites() renumbers.
    static const std::vector<SectionInfo> list = {
        {Section::TcpServer, QT_TRANSLATE_NOOP("LxCommunicationConfigWdgImpl", "TCP Server"), "TcpServer1Enable", 1,
         true, true},
        {Section::TcpClient, QT_TRANSLATE_NOOP("LxCommunicationConfigWdgImpl", "TCP Client"), "TcpClient1Enable", 2,
         true, true},
        {Section::Udp, QT_TRANSLATE_NOOP("LxCommunicationConfigWdgImpl", "UDP"), "Udp1Enable", 3, true, true},
        {Section::EtherNetIp, QT_TRANSLATE_NOOP("LxCommunicationConfigWdgImpl", "Ethernet/IP"), "EIPEnable", 12, false,
         true},
        {Section::ModbusTcp, QT_TRANSLATE_NOOP("LxCommunicationConfigWdgImpl", "Modbus-TCP"), "ModbusTCPEnable", 5,
         false, true},
        {Section::Profinet, QT_TRANSLATE_NOOP("LxCommunicationConfigWdgImpl", "Profinet"), "ProfinetEnable", 8, false,
         true},
        {Section::Fins, QT_TRANSLATE_NOOP("LxCommunicationConfigWdgImpl", "Fins"), "FinsEnable", 6, false, true},
        {Section::Mc, QT_TRANSLATE_NOOP("LxCommunicationConfigWdgImpl", "MC"), "MCEnable", 7, false, true},
        {Section::Http, QT_TRANSLATE_NOOP("LxCommunicationConfigWdgImpl", "HTTP"), "HttpEnable", 9, false, true},
        {Section::Ftp, QT_TRANSLATE_NOOP("LxCommunicationConfigWdgImpl", "FTP"), "FtpEnable", 4, false, false},
        {Section::ModbusRtu, QT_TRANSLATE_NOOP("LxCommunicationConfigWdgImpl", "Modbus-RTU"), "ModbusRTUEnable", 11,
         false, true},
        {Section::Rs232, QT_TRANSLATE_NOOP("LxCommunicationConfigWdgImpl", "RS-232"), "SerialPortOutEnable", 10, false,
         true},
        {Section::Csv, QT_TRANSLATE_NOOP("LxCommunicationConfigWdgImpl", "Export to CSV"), nullptr, 0, false, false},
    };
    return list;
}

const SectionInfo* sectionOfSwitch(int id)
{
    // The test for a positive id keeps 0 from finding the CSV section, whose switchId is 0 and
    // whose feature is null. switchFeature() relies on this when it converts the name.
    for (const SectionInfo& info : sections())
        if (id > 0 && info.switchId == id)
            return &info;
    return nullptr;
}

// Every mode other than RW locks, not just a read-only one.
bool lockedByAccessMode(int accessMode)
{
    return accessMode != QelCam_NodeAccessMode_RW;
}

QString switchFeature(int id)
{
    const SectionInfo* info = sectionOfSwitch(id);
    return info ? QString::fromUtf8(info->enableFeature) : QString();
}

QList<BoolWrite> switchWrites(int id, bool on)
{
    const QString feature = switchFeature(id);
    if (feature.isEmpty())
        return {};
    // The channels with five instances: "<prefix>1Enable".
    if (id <= 3 && !on) {
        // Switching off id 1 yields TcpServer1Enable to TcpServer5Enable, all false; switching it
        // on yields TcpServer1Enable alone, so the other instances are left as they are.
        QList<BoolWrite> writes;
        for (int n = 1; n <= 5; ++n)
            writes.append(
                {QString(feature).replace(QLatin1String("1Enable"), QStringLiteral("%1Enable").arg(n)), false});
        return writes;
    }
    return {{feature, on}};
}

// Parts keep a fixed order whatever is switched on: device id and trigger number alone give "/"
// and the first name, then "/" and the third.
QString folderFormatText(bool deviceId, bool generateTime, bool triggerNumber, const QString& deviceIdName,
                         const QString& generateTimeName, const QString& triggerNumberName)
{
    QString text;
    if (deviceId)
        text += QLatin1Char('/') + deviceIdName;
    if (generateTime)
        text += QLatin1Char('/') + generateTimeName;
    if (triggerNumber)
        text += QLatin1Char('/') + triggerNumberName;
    return text.isEmpty() ? QStringLiteral("/") : text;
}

const QStringList& fileNameTokens()
{
    // The position is the index used by the insert, remove and hold functions, and it must match
    // kTokenSamples entry for entry. The spelling is compared literally with the rule's text.
    static const QStringList tokens = {"<currentTime>",      "<triggerTime>", "<triggerCount>",
                                       "<IncrementalIndex>", "<FrameNumber>", "<ParamterSetID>",
                                       "<DetectionResult>",  "<CodeString>",  "<CodeType>"};
    return tokens;
}

QString previewTimeText(const QDateTime& localTime)
{
    // Underscores stand between the time parts because a colon is among the characters
    // checkNameRule() refuses. Without an AM/PM mark, hh counts from 0 to 23.
    return localTime.toString(QStringLiteral("yyyy-MM-dd_hh_mm_ss_zzz"));
}

QString fileNamePreview(const QString& rule, const QDateTime& localTime)
{
    // The time is formatted once, so both time tokens show the same moment.
    const QString time = previewTimeText(localTime);
    QStringList values;
    for (const char* sample : kTokenSamples)
        values.append(sample ? QString::fromLatin1(sample) : time);
    return substituteTokens(rule, values);
}

TextEdit insertToken(const QString& text, int selectionStart, int selectionEnd, int index)
{
    const int size = text.size();
    // A selection may come in either direction and is cut to the text. For "abcdef" with 4 and 2,
    // token 8 gives "ab_<CodeType>ef" and the cursor stands at 2 + 11 = 13.
    const int from = qBound(0, qMin(selectionStart, selectionEnd), size);
    const int to = qBound(0, qMax(selectionStart, selectionEnd), size);
    const QString inserted = QLatin1Char('_') + fileNameTokens().value(index);
    TextEdit edit;
    edit.text = text.left(from) + inserted + text.mid(to);
    edit.cursor = from + inserted.size();
    return edit;
}

// Only a token with "_" directly before it goes; one at the very start of the rule stays, and
// holdsToken() still finds it.
TextEdit removeToken(const QString& text, int index)
{
    TextEdit edit;
    edit.text = text;
    edit.text.remove(QLatin1Char('_') + fileNameTokens().value(index), Qt::CaseSensitive);
    edit.cursor = edit.text.size();
    return edit;
}

bool holdsToken(const QString& rule, int index)
{
    const QString token = fileNameTokens().value(index);
    // An index out of range gives an empty token, which contains() would find in any text.
    return !token.isEmpty() && rule.contains(token, Qt::CaseSensitive);
}

RuleProblem checkNameRule(const QString& rule)
{
    // The limit counts the rule as typed, tokens included, and bytes rather than characters: a
    // letter outside ASCII takes two or more.
    if (rule.toUtf8().size() > kMaxRuleBytes)
        return RuleProblem::TooLong;
    // The tokens hold "<" and ">" themselves: judge the text around them.
    QStringList blanks;
    // One blank is needed per token, since substituteTokens() indexes the list by token.
    for (int i = 0; i < fileNameTokens().size(); ++i)
        blanks.append(QString());
    // "a<CodeType>b" leaves "ab" and passes; an unknown "<Foo>" stays whole and is refused for its
    // "<". The first offending character decides the answer.
    const QString rest = substituteTokens(rule, blanks);
    for (const QChar c : rest) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029)
            return RuleProblem::ControlCharacter;
        if (u == '/' || u == '\\')
            return RuleProblem::PathSeparator;
        if (QStringLiteral("<>:\"|?*").contains(c))
            return RuleProblem::ReservedCharacter;
    }
    return RuleProblem::None;
}

const QStringList& csvFieldFeatures()
{
    // The names stand in the order QMap<QString, bool> sorts its keys, by character code:
    // PPMEnable comes before ParamGroupIDEnable because capitals precede small letters.
    static const QStringList features = {
        "AcquisitionTimeEnable", "AlgorithmTimeEnable", "CodeLengthEnable",   "CodeQualityRatingEnable",
        "CodeScoreEnable",       "CodeStringEnable",    "CodeTypeEnable",     "DetectionResultEnable",
        "DetectionTimeEnable",   "ImageIDEnable",       "PPMEnable",          "ParamGroupIDEnable",
        "PositioningTimeEnable", "ROIIDEnable",         "TriggerCountEnable", "TriggerTimeEnable"};
    return features;
}

Qt::CheckState selectAllState(const QMap<QString, bool>& flags)
{
    int set = 0;
    for (bool flag : flags)
        set += flag ? 1 : 0;
    // An empty map has 0 of 0 flags set; the first condition makes that Unchecked instead of
    // Checked.
    if (set > 0 && set == flags.size())
        return Qt::Checked;
    return set > 0 ? Qt::PartiallyChecked : Qt::Unchecked;
}

StoredCommand storedCommand(const QString& typed, bool hex)
{
    StoredCommand command;
    command.value = typed;
    if (hex) {
        // Two digits make a byte: "ABC" becomes "ABC0" with length 2, while as text it stays "ABC"
        // with length 3.
        if (command.value.size() % 2 != 0)
            command.value += QLatin1Char('0');
        command.length = command.value.size() / 2;
    } else {
        command.length = command.value.size();
    }
    return command;
}

int formatFromStoredLength(int length, const QString& command)
{
    if (length == 0)
        return -1;
    // A padded hexadecimal command has twice as many characters as its length says, so "ABC0" with
    // length 2 is Hex, and "ABC" with length 3 is String.
    return length == command.size() ? 0 : 1;
}

} // namespace commpage

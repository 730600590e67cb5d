#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

// The decisions of the communication page's shell, switch panel, FTP and CSV blocks and the trigger command panel
// as plain functions: which sections there are and what switches them, what a switch writes, whether the page is
// locked, the folder text, the file-name preview and the rule's tokens, the check of a rule, the Select All state,
// and how a trigger command is stored with its length.
namespace commpage {

// The thirteen sections of the page, in the order they stand on it.
enum class Section {
    TcpServer,
    TcpClient,
    Udp,
    EtherNetIp,
    ModbusTcp,
    Profinet,
    Fins,
    Mc,
    Http,
    Ftp,
    ModbusRtu,
    Rs232,
    Csv
};

struct SectionInfo {
    Section section;
    const char* title;         // untranslated, context "LxCommunicationConfigWdgImpl"
    const char* enableFeature; // null: always shown (CSV)
    int switchId;              // the switch panel's id; 0: none
    bool hasAddButton;         // TCP server, TCP client, UDP
    bool checksFormats;        // an output channel (not FTP, not CSV)
};
const std::vector<SectionInfo>& sections();
const SectionInfo* sectionOfSwitch(int id);

// The page is unlocked only while "TcpServer1Port" is RW (the reader is not grabbing).
bool lockedByAccessMode(int accessMode);

// One Bool write of the switch panel.
struct BoolWrite {
    QString feature;
    bool value;
};
// The protocol switch `id` (1 to 12) turned on or off: on writes the protocol's (first instance's) enable; off
// writes it, for the channels with five instances all five in ascending order. Empty for an unknown id.
QList<BoolWrite> switchWrites(int id, bool on);
// The Bool feature the switch `id` shows; empty for an unknown id.
QString switchFeature(int id);

// The FTP folder structure as the reader creates it: "/" and the names of the parts switched on, "/" alone for
// none.
QString folderFormatText(bool deviceId, bool generateTime, bool triggerNumber, const QString& deviceIdName,
                         const QString& generateTimeName, const QString& triggerNumberName);

// The nine tokens of the FTP file-name rule, in their order.
const QStringList& fileNameTokens();
// The time text of the preview: "yyyy-MM-dd_hh_mm_ss_zzz" of the local time given.
QString previewTimeText(const QDateTime& localTime);
// The rule with every token replaced by its sample value (case-sensitive, plain replacement: the rule's other
// text, "$&" and "\1" included, passes unchanged).
QString fileNamePreview(const QString& rule, const QDateTime& localTime);

// A text edit of the rule dialog: the new text and where the cursor stands.
struct TextEdit {
    QString text;
    int cursor = 0;
};
// Inserts "_" and token `index` at the cursor, replacing the selection [selectionStart, selectionEnd).
TextEdit insertToken(const QString& text, int selectionStart, int selectionEnd, int index);
// Removes every "_<token>" of token `index`; the cursor goes to the end.
TextEdit removeToken(const QString& text, int index);
// Whether the rule holds token `index` anywhere (case-sensitive).
bool holdsToken(const QString& rule, int index);

// Why a file-name rule cannot be saved: the reader builds file names from it, so outside the tokens it may hold
// no control characters, no "/" or "\" and none of <>:"|?*, and at most 1023 bytes in UTF-8.
enum class RuleProblem { None, ControlCharacter, PathSeparator, ReservedCharacter, TooLong };
RuleProblem checkNameRule(const QString& rule);
constexpr int kMaxRuleBytes = 1023;

// The sixteen CSV field features, in the order of the flag map (and of every read and write of them).
const QStringList& csvFieldFeatures();
// Select All: Checked when every flag is set, PartiallyChecked when some are, else Unchecked.
Qt::CheckState selectAllState(const QMap<QString, bool>& flags);

// A trigger command as the reader stores it: a hexadecimal command gets a "0" after an odd count of digits and
// its length in bytes; a text command its length in characters.
struct StoredCommand {
    QString value;
    int length = 0;
};
StoredCommand storedCommand(const QString& typed, bool hex);
// The command format the stored length tells: -1 leaves the choice as it is (length 0), 0 "String" (the length
// is the command's character count), 1 "Hex".
int formatFromStoredLength(int length, const QString& command);

} // namespace commpage

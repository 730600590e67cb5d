#pragma once

#include "ProbeClock.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QtSerialPort/QSerialPort>

// The rules of TriggerProbe that need no widget: serial settings by combo position, the log's lines, timing, the
// result file.
namespace triggerprobe {

// The baud rate of a list position plus one (1 to 8); any other value gives 9600.
qint32 baudRateForPosition(int position);

// The combos' items in list order, and the setting each stands for.
const QVector<int>& dataBitsValues();
const QVector<int>& parityValues();
const QVector<int>& stopBitsValues();
const QVector<int>& flowControlValues();

// Time stamps as the log and the result file show them.
QString stampText(const QDateTime& time);
// Milliseconds from the send to the arrival, on the monotonic clock at millisecond resolution; 0 without a send.
int elapsedMs(const ProbeStamp& send, const ProbeStamp& arrival);
// A whole decimal number (digits only), as the period, interval and time-out fields hold them.
bool readWholeNumber(const QString& text, int& value);

// The text of an answer: UTF-8; on the serial line it ends at the first NUL byte.
QString answerText(const QByteArray& bytes, bool endsAtNul);

// Log lines. Texts from the user or the peer are escaped, so markup in them shows as written.
QString sendLine(const QDateTime& time);
QString sendFailedLine(const QDateTime& time, int result);
QString sendTextLine(const QString& text);
QString recvLine(const QDateTime& time, bool tcpClient);
QString answerTextLine(const QString& text);
// A text (an answer, a trigger) as one log line shows it: at most kShownTextChars characters, then how many more
// there were. A peer that sends a long answer (or floods) must not make the log lay out megabytes.
inline constexpr int kShownTextChars = 512;
QString shownText(const QString& text);
QString elapsedLine(int elapsed);
// "[hh:mm:ss]" and the message.
QString connectionLine(const QDateTime& time, const QString& message);

// The day's result file in the folder of the chosen path: "recvResults_yyyy-MM-dd.csv".
QString resultFilePath(const QString& chosenPath, const QDate& day);
// The file's first line and one row: quoted cells (inner quotes doubled, formulas guarded), CR LF.
QByteArray resultHeader();
QByteArray resultRow(const QString& text, const QString& sendTime, const QString& recvTime, const QString& elapsed);

} // namespace triggerprobe

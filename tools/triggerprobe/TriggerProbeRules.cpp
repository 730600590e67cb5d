/*
 * Holds the conversions between what the window shows and what the program works with, as
 * functions that keep no changing state. The settings lists turn a combo index into a serial
 * setting, and the line functions build the log's text from stamps and messages. Those for
 * coloured lines share one shape, a single font element and a space, which ProbeLog can insert
 * without the HTML parser. The result functions build the CSV file's path, header and rows.
 */
#include "TriggerProbeRules.h"

#include <lxtool/CsvCells.h>

#include <QDir>
#include <QFileInfo>

namespace triggerprobe {

qint32 baudRateForPosition(int position)
{
    switch (position) {
    case 1:
        return QSerialPort::Baud1200;
    case 2:
        return QSerialPort::Baud2400;
    case 3:
        return QSerialPort::Baud4800;
    case 5:
        return QSerialPort::Baud19200;
    case 6:
        return QSerialPort::Baud38400;
    case 7:
        return QSerialPort::Baud57600;
    case 8:
        return QSerialPort::Baud115200;
    default:
        // Position 4 is 9600 itself, so it needs no case of its own.
        return QSerialPort::Baud9600;
    }
}

const QVector<int>& dataBitsValues()
{
    static const QVector<int> values{QSerialPort::Data5, QSerialPort::Data6, QSerialPort::Data7, QSerialPort::Data8};
    return values;
}

const QVector<int>& parityValues()
{
    // The index is not the enum's number: index 1 is OddParity, whose value is 3. Reordering this
    // list changes what a combo item sets.
    static const QVector<int> values{QSerialPort::NoParity, QSerialPort::OddParity, QSerialPort::EvenParity,
                                     QSerialPort::SpaceParity, QSerialPort::MarkParity};
    return values;
}

const QVector<int>& stopBitsValues()
{
    static const QVector<int> values{QSerialPort::OneStop, QSerialPort::OneAndHalfStop, QSerialPort::TwoStop};
    return values;
}

const QVector<int>& flowControlValues()
{
    static const QVector<int> values{QSerialPort::NoFlowControl, QSerialPort::HardwareControl,
                                     QSerialPort::SoftwareControl};
    return values;
}

QString stampText(const QDateTime& time)
{
    // An invalid time gives an empty text.
    return time.toString("yyyy-MM-dd hh:mm:ss.zzz");
}

int elapsedMs(const ProbeStamp& send, const ProbeStamp& arrival)
{
    if (send.isNull())
        return 0;
    constexpr qint64 kNsPerMs = 1000000;
    // Both stamps are cut to whole milliseconds before subtracting: 1.9 ms to 2.1 ms counts as 1,
    // 2.1 ms to 2.9 ms as 0.
    return static_cast<int>(arrival.monotonicNs / kNsPerMs - send.monotonicNs / kNsPerMs);
}

bool readWholeNumber(const QString& text, int& value)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        // Checked by hand because toInt() would also take a sign or surrounding spaces, as in
        // "+5".
        if (c < '0' || c > '9')
            return false;
    }
    bool ok = false;
    const int number = text.toInt(&ok);
    // Digits beyond the int range, such as 2147483648, fail here and leave `value` as it was.
    if (ok)
        value = number;
    return ok;
}

QString answerText(const QByteArray& bytes, bool endsAtNul)
{
    if (!endsAtNul)
        return QString::fromUtf8(bytes);
    // Cut before decoding; a NUL in first place gives an empty text.
    const int nul = bytes.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}

QString sendLine(const QDateTime& time)
{
    return QString("<font color=\"#000000\">[ %1 ]# SEND</font> ").arg(stampText(time));
}

QString sendFailedLine(const QDateTime& time, int result)
{
    return QString("<font color=\"#FF0000\">[ %1 ]# SEND FAILED (%2)</font> ").arg(stampText(time)).arg(result);
}

QString sendTextLine(const QString& text)
{
    // The text goes in with the only arg() call, so a "%1" inside it stays as written.
    return QString("<font color=\"#00FF00\">%1</font> ").arg(text.toHtmlEscaped());
}

QString recvLine(const QDateTime& time, bool tcpClient)
{
    if (tcpClient)
        return QString("<font color=\"#000000\">[ %1 ]# RECV</font> ").arg(stampText(time));
    return QString("[ %1 ]# RECV").arg(stampText(time));
}

QString answerTextLine(const QString& text)
{
    return QString("<font color=\"#0000FF\">%1</font> ").arg(text.toHtmlEscaped());
}

QString shownText(const QString& text)
{
    if (text.size() <= kShownTextChars)
        return text;
    int cut = kShownTextChars;
    // With 600 characters the cut is at 512 and 88 are reported; if the 512th opens a surrogate
    // pair, it is at 511 and 89 are. Shorten before escaping, or the cut could split an entity.
    if (text[cut - 1].isHighSurrogate())
        --cut; // never half a character
    return text.left(cut) + QString::fromUtf8(" \u2026 (%1 more characters)").arg(text.size() - cut);
}

QString elapsedLine(int elapsed)
{
    return QString("<font color=\"#0000FF\">%1</font> ").arg(QString("elapsed time: %1 (ms)").arg(elapsed));
}

QString connectionLine(const QDateTime& time, const QString& message)
{
    return "[" + time.toString("hh:mm:ss") + "]" + message;
}

QString resultFilePath(const QString& chosenPath, const QDate& day)
{
    // Only the folder of the chosen path counts: /data/run.csv puts the file in /data. The day in
    // the name gives each day its own file.
    return QFileInfo(chosenPath).absolutePath() + "/recvResults_" + day.toString("yyyy-MM-dd") + ".csv";
}

QByteArray resultHeader()
{
    return QByteArray("decodeInfo,send time,recv time,elapsed time(ms)") + lxtool::kCsvLineEnd;
}

QByteArray resultRow(const QString& text, const QString& sendTime, const QString& recvTime, const QString& elapsed)
{
    // The cells follow the column order of resultHeader(); change both together. The last cell is
    // given no comma, as the line end follows it.
    return lxtool::csvCellBytes(text, ',') + lxtool::csvCellBytes(sendTime, ',') + lxtool::csvCellBytes(recvTime, ',') +
           lxtool::csvCellBytes(elapsed) + lxtool::kCsvLineEnd;
}

} // namespace triggerprobe

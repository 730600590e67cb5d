#include "internal/ShellText.h"

#include <QRegExp>

namespace qssh {

bool isUsableRemotePath(const QString& path)
{
    return !path.contains(QChar(u'\0')) && !path.contains(QChar(u'\r')) && !path.contains(QChar(u'\n'));
}

std::optional<QByteArray> quoteShellWord(const QString& path)
{
    if (!isUsableRemotePath(path))
        return std::nullopt;
    QByteArray word = path.toUtf8();
    word.replace("'", "'\\''");
    return "'" + word + "'";
}

QStringList namesFromLsOutput(const QByteArray& output)
{
    QStringList names;
    const QString text = QString::fromUtf8(output);
    if (text.isEmpty() || text.contains("No such file"))
        return names;
    const QStringList parts = text.split(QRegExp("(\r\n)|(\t\t)|(\t)|(\n)|( ){2}"), Qt::KeepEmptyParts);
    for (const QString& part : parts) {
        if (!part.isEmpty() && part != "." && part != "..")
            names.append(part);
    }
    return names;
}

QStringList namesFromShellLsOutput(const QByteArray& output, int commandLength)
{
    QString text = QString::fromUtf8(output);
    if (text.contains("No such file"))
        return {};
    text = text.mid(commandLength + 1);
    const int lastLineEnd = text.lastIndexOf('\n');
    text = lastLineEnd < 0 ? QString() : text.left(lastLineEnd + 1);
    QStringList names = text.split(QRegExp("(\r\n)|(\t\t)|(\t)|( )|(  )"), Qt::KeepEmptyParts);
    names.removeAll(QString());
    return names;
}

bool contentFromCatOutput(const QByteArray& output, QString* contents)
{
    if (output.contains("No such file"))
        return false;
    // The answer must be exactly: the echoed command line, a line end (CR LF, or LF alone when there is no CR at
    // all), then one line holding the file's text directly followed by the prompt "[...]#". The greedy reading
    // takes the last "[" that a "]#" follows as the start of the prompt.
    QByteArray line;
    const int crlf = output.indexOf("\r\n");
    if (crlf >= 0 && output.count('\r') == 1 && output.count('\n') == 1) {
        line = output.mid(crlf + 2);
    } else if (output.count('\r') == 0 && output.count('\n') == 1) {
        line = output.mid(output.indexOf('\n') + 1);
    } else {
        return false;
    }
    const int lastPromptEnd = line.lastIndexOf("]#");
    for (int open = lastPromptEnd - 1; open >= 1; --open) {
        if (line.at(open) == '[') {
            if (contents)
                *contents = QString::fromUtf8(line.left(open));
            return true;
        }
    }
    return false;
}

bool lastLineContains(const QByteArray& output, const QByteArray& word)
{
    const int lastLineEnd = output.lastIndexOf('\n');
    return output.mid(lastLineEnd + 1).contains(word);
}

} // namespace qssh

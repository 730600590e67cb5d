#include "ProbeLog.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

const QLatin1String kOpen("<font color=\"");
const QLatin1String kClose("</font> ");

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The character an escape of QString::toHtmlEscaped at `at` stands for, and its length; 0 for any other '&'.
int unescape(const QStringRef& text, int at, QChar& out)
{
    static const struct {
        QLatin1String name;
        QChar c;
    } escapes[] = {{QLatin1String("&amp;"), QLatin1Char('&')},
                   {QLatin1String("&lt;"), QLatin1Char('<')},
                   {QLatin1String("&gt;"), QLatin1Char('>')},
                   {QLatin1String("&quot;"), QLatin1Char('"')}};
    for (const auto& e : escapes) {
        if (text.mid(at, e.name.size()) == e.name) {
            out = e.c;
            return e.name.size();
        }
    }
    return 0;
}

} // namespace

ProbeLog::ProbeLog(QTextEdit* edit) : m_edit(edit)
{
}

void ProbeLog::add(const QString& line)
{
    m_lines.append(line);
}

bool ProbeLog::plainColouredLine(const QString& line, QString& colour, QString& text)
{
    // "<font color=\"#RRGGBB\">" text "</font> "
    const int colourAt = kOpen.size();
    const int textAt = colourAt + 9;
    if (line.size() <= textAt + kClose.size() || !line.startsWith(kOpen) || !line.endsWith(kClose))
        return false;
    if (line.at(colourAt) != QLatin1Char('#') || line.at(colourAt + 7) != QLatin1Char('"') ||
        line.at(colourAt + 8) != QLatin1Char('>'))
        return false;
    for (int i = colourAt + 1; i < colourAt + 7; ++i)
        if (!isHexDigit(line.at(i)))
            return false;
    const QStringRef escaped = line.midRef(textAt, line.size() - textAt - kClose.size());
    text.clear();
    text.reserve(escaped.size());
    for (int i = 0; i < escaped.size();) {
        QChar c = escaped.at(i);
        int length = 1;
        if (c == QLatin1Char('&')) {
            length = unescape(escaped, i, c);
            if (length == 0)
                return false;
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>')) {
            return false;
        } else if (c == QLatin1Char(' ')) {
            // The parser drops a leading or trailing space and folds runs of them.
            if (text.isEmpty() || i + 1 == escaped.size() || escaped.at(i + 1) == QLatin1Char(' '))
                return false;
        } else if (!c.isPrint() || c.isSpace()) {
            // Other white space folds too; controls, formats and surrogates are left to the parser.
            return false;
        }
        text.append(c);
        i += length;
    }
    colour = line.mid(colourAt, 7);
    return !text.isEmpty();
}

void ProbeLog::flush()
{
    if (m_lines.isEmpty())
        return;
    const QStringList lines = std::move(m_lines);
    m_lines.clear();
    QTextDocument* document = m_edit->document();
    QScrollBar* bar = m_edit->verticalScrollBar();
    const QTextCursor cursor = m_edit->textCursor();
    const bool atBottom = m_edit->isReadOnly() ? bar->value() >= bar->maximum() : cursor.atEnd();

    // Each line as QTextEdit::append adds it: a paragraph in the block format at the edit's cursor (which moves on
    // with the lines where it stands at the end) and the character format the cursor had (append keeps it), then
    // the line's text or markup.
    const bool following = cursor.atEnd();
    const QTextCharFormat typing = cursor.charFormat();
    QTextCursor end(document);
    end.beginEditBlock();
    end.movePosition(QTextCursor::End);
    QString colour, text;
    for (const QString& line : lines) {
        if (document->isEmpty())
            end.setCharFormat(typing);
        else
            end.insertBlock(following ? end.blockFormat() : cursor.blockFormat(), typing);
        if (plainColouredLine(line, colour, text)) {
            QTextCharFormat coloured;
            coloured.setForeground(QColor(colour));
            end.insertText(text, coloured);
            end.insertText(QStringLiteral(" "), QTextCharFormat());
        } else if (Qt::mightBeRichText(line)) {
            end.insertHtml(line);
        } else {
            end.insertText(line);
        }
    }
    end.endEditBlock();
    if (!m_edit->textCursor().hasSelection())
        m_edit->setCurrentCharFormat(typing);
    // The view follows the end where it did.
    if (atBottom)
        bar->setValue(bar->maximum());
}

#pragma once

#include <QString>
#include <QStringList>

class QTextEdit;

// The window's log: its lines go into the text edit as QTextEdit::append puts them (a paragraph each, as HTML where
// a line looks like it, the view kept at the bottom when it was there), but gathered and put in with one edit. A
// line of one colour as the log's line makers write them ("<font color=...>text</font> ") goes in without the HTML
// parser, in the formats the parser would give it: parsing was most of the window's work per answer, work that
// competed with the network threads for the processor while a chain of triggers ran.
class ProbeLog {
public:
    explicit ProbeLog(QTextEdit* edit);
    ProbeLog(const ProbeLog&) = delete;
    ProbeLog& operator=(const ProbeLog&) = delete;

    // The line goes in with the next flush.
    void add(const QString& line);
    // Puts every gathered line in, in one edit.
    void flush();
    // Forgets the gathered lines (the log is being cleared).
    void drop() { m_lines.clear(); }

    // The colour and plain text of a line that the parser would give one coloured fragment and a plain space; false
    // for any other line (markup of another kind, or text whose spaces or characters the parser would change).
    static bool plainColouredLine(const QString& line, QString& colour, QString& text);

private:
    QTextEdit* m_edit;
    QStringList m_lines;
};

#pragma once

#include <QObject>

class QTableView;

// The result table's "Context" column (the decoded texts): as wide as its widest text where the table has room to
// spare beside its other shown columns (the last one keeps its least width), else its least width; a text still
// wider is elided, whole in its tool tip. Follows new rows, shown or hidden columns and the table's width.
class ContextColumnWidth : public QObject {
public:
    ContextColumnWidth(QTableView* table, int column, int leastWidth, int lastLeastWidth);

    // The width for a widest text of `text` pixels when the other shown columns take `others` pixels of a
    // viewport `viewport` wide and the last column needs `lastLeast`.
    static int widthFor(int text, int least, int viewport, int others, int lastLeast);

    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void measure(int first, int last);

    QTableView* m_table;
    int m_column;
    int m_least;
    int m_lastLeast;
    int m_widest = 0; // of the texts of the rows present
};

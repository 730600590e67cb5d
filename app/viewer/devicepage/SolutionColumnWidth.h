#pragma once

#include <QObject>

class QTabWidget;
class QWidget;

// The least width of the device page's left column (the configuration pages): never less than its own least
// width, more where the page it shows needs it (longer texts in a language, the program's font), so that no page
// of the column scrolls sideways or cuts its texts. The column follows the content whenever a watched content
// lays itself out anew (a text, a counter or a shown button changed). What the window gains beyond that goes to
// the image column, whose image and result table use it.
class SolutionColumnWidth : public QObject {
public:
    SolutionColumnWidth(QWidget* column, QTabWidget* pages, int leastWidth);

    // Follows the scroll areas inside this page (a page made later is watched when it is made).
    void watch(QWidget* page);
    // The column's least width for the page shown now.
    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitSoon();

    QWidget* m_column;
    QTabWidget* m_pages;
    int m_leastWidth;
    bool m_fitDue = false;
};

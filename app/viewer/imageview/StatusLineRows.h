#pragma once

#include <QObject>
#include <QString>

#include <vector>

class QGridLayout;
class QHBoxLayout;
class QWidget;

// The image view's status line in one row when its texts fit, else in two: the running figures above, the
// cursor read-out below at the right. Either way every text shows whole; the line is as tall as its rows.
// The read-out is measured with room for its widest values, so that moving the cursor never flips the rows.
class StatusLineRows : public QObject {
public:
    // `line` holds `figures` (a row of its own with a spacer at its end, the read-out after it) in the first
    // row of `grid`; `readout` are the widgets after the spacer, `samples` their widest texts (one per widget;
    // empty for a widget without text).
    StatusLineRows(QWidget* line, QGridLayout* grid, QHBoxLayout* figures, std::vector<QWidget*> readout,
                   std::vector<QString> samples, int rowHeight);

    bool twoRows() const { return m_twoRows; }
    // The width one row needs.
    int oneRowWidth() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int readoutWidth(std::size_t index) const;
    void arrange();

    QWidget* m_line;
    QGridLayout* m_grid;
    QHBoxLayout* m_figures;
    QHBoxLayout* m_second;
    std::vector<QWidget*> m_readout;
    std::vector<QString> m_samples;
    int m_rowHeight;
    bool m_twoRows = false;
};

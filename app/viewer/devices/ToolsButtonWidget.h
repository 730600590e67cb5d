#pragma once

#include <QWidget>

class QAbstractItemView;
class QPushButton;

// The tools cell of a device table row: "IP Configuration" and "Net Configuration". The panel reaches the two
// buttons directly; the dynamic property "DeviceType" ("USB" or "GEV") is set at the reader's first open.
class ToolsButtonWidget : public QWidget {
    Q_OBJECT
public:
    explicit ToolsButtonWidget(QWidget* parent = nullptr);

    void retranslate();

    // The least width of a column of `table` whose tools cells show both buttons whole in the current language and
    // the table's font and style sheets: the buttons' texts with their borders and a few pixels of air, the cell's
    // margins and spacing, and the padding the table keeps around a cell widget.
    static int leastColumnWidth(QAbstractItemView* table);

    QPushButton* ipConfigButton;
    QPushButton* netConfigButton;
};

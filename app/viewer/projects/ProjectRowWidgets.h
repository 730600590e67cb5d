#pragma once

#include "frame/ContainWidet.h"

#include <QColor>
#include <QLabel>
#include <QWidget>

class EditWidget;
class QPushButton;
namespace LxViewer {
class LxCheckBox;
class LxComboBox;
} // namespace LxViewer

// The in-use badge of a project row: a dot and the text "Using" (state 0, green) or "Not Use" (state 1, grey),
// drawn as one group centred in the cell.
class ProjectStateLabel : public QLabel {
    Q_OBJECT
public:
    explicit ProjectStateLabel(QWidget* parent = nullptr);

    void setState(int state); // other values than 0 and 1 change nothing but the stored state
    int state() const { return m_state; }
    QColor color() const { return m_color; }
    void retranslate();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_state = 1;
    QColor m_color;
};

// Export, copy and delete of one row.
class ProjectToolsButtonWidget : public QWidget {
    Q_OBJECT
public:
    explicit ProjectToolsButtonWidget(QWidget* parent = nullptr);

    QPushButton* itemExportButton;
    QPushButton* itemCopyButton;
    QPushButton* itemDeleteButton;
};

// The eleven cell widgets of one row of the project table, in column order. Made on the table's viewport, so that
// they take the page's style sheet once rather than again when the table takes them into its cells.
struct ProjectRowWidgets {
    ContainWidet<LxViewer::LxCheckBox>* select = nullptr;
    EditWidget* name = nullptr;
    ProjectStateLabel* status = nullptr;
    QLabel* modifyTime = nullptr;
    ContainWidet<QPushButton>* switchButton = nullptr;
    ContainWidet<LxViewer::LxComboBox>* commandEnable = nullptr;
    ContainWidet<LxViewer::LxComboBox>* commandFormat = nullptr;
    EditWidget* command = nullptr;
    EditWidget* feedback = nullptr;
    QLabel* ioTerminal = nullptr;
    ProjectToolsButtonWidget* tools = nullptr;

    QList<QWidget*> widgets() const; // in column order
};

#pragma once

#include <LxCommonGUI/LxBaseWidget.h>

class QPushButton;

// The program's plain dialog frame: a title bar with only its close button, a fixed size, an empty content area
// (without layout) for the subclass, and a button row with Confirm and Cancel that nothing is connected to yet.
class StandardWidget : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    StandardWidget(const QString& title, QWidget* parent);

    QPushButton* confirmButton() const { return m_confirmButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QWidget* contentArea() const { return m_contentArea; }
    QWidget* buttonRow() const { return m_buttonRow; }

private:
    QPushButton* m_confirmButton;
    QPushButton* m_cancelButton;
    QWidget* m_contentArea;
    QWidget* m_body;
    QWidget* m_buttonRow;
};

#pragma once

#include <LxCommonGUI/LxBaseWidget.h>

class QPlainTextEdit;

// Stand-in of the device page's log window: the messages the core marks for showing, one a line.
class LoggerWidget : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    explicit LoggerWidget(QWidget* parent);
    void retranslate();

private:
    QPlainTextEdit* m_lines;
};

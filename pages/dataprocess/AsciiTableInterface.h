#pragma once

#include <LxCommonGUI/LxBaseWidget.h>

class AsciiTableWidget;

// The "ASCII table" dialog: a frameless window around the table of byte codes. It stays open after a double click,
// so several tokens can go into a format in a row; its close button ends it.
class AsciiTableInterface : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    explicit AsciiTableInterface(QWidget* parent = nullptr);
    ~AsciiTableInterface() override;

    AsciiTableWidget* contentWidget() const { return m_content; }

signals:
    void sendCharSignal(QString strAscii);

public slots:
    void languageChangeSlot();

private:
    AsciiTableWidget* m_content;
};

#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class AsciiTableWidget;
}

// The content of the ASCII table dialog: all 256 byte codes, each as a name cell and a value cell; a double click
// on either cell of a code sends that code's token.
class AsciiTableWidget : public QWidget {
    Q_OBJECT
public:
    explicit AsciiTableWidget(QWidget* parent = nullptr);
    ~AsciiTableWidget() override;

signals:
    void sendCharSignal(QString strAscii);

public slots:
    void cellDoubleClickedSlot(int row, int column);
    void languageChangeSlot();

private:
    void setHeaderTexts();
    void fitNameColumns();

    std::unique_ptr<Ui::AsciiTableWidget> ui;
};

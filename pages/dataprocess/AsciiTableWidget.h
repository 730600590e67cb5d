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

public:
    // Every name column as wide as the widest name in the table's font as it is now; the dialog's owner calls it
    // again right before showing it, once the styles and fonts of the windows around it have reached the table.
    void fitNameColumns();

private:
    void setHeaderTexts();

    std::unique_ptr<Ui::AsciiTableWidget> ui;
};

#pragma once

#include <lxviewercore/IDevice.h>

#include <QWidget>

#include <memory>

namespace Ui {
class FormatEditWidget;
}

class AsciiTableInterface;

// The output-format editor, content of the "Format Edit" dialog: composes the text of output format N from result
// tokens (24 check boxes kept in step with the text), byte tokens of the ASCII table and typing, and edits the
// format's insert settings. Save writes the insert settings and hands the text on; the receiver writes the text.
class FormatEditWidget : public QWidget {
    Q_OBJECT
public:
    explicit FormatEditWidget(QWidget* parent = nullptr);
    ~FormatEditWidget() override;

    // Stores the reader; reads nothing.
    void setIDevice(Device* device);
    // Starts an edit: the editor is cleared and reset, then shows the text with the boxes of its tokens checked.
    void setFormatContent(const QString& format);
    // Works on format `index` from now on: the usage scenario picks the panel, and outside the semiconductor
    // scenario the format's insert settings are read into their controls.
    void setFormatIndex(int index);
    // Every control back to its state between two edits: text type "String", empty insert texts, switches off.
    void resetInsertSettings();
    // The keyboard goes to the format text.
    void focusText();

    int formatIndex() const { return m_formatIndex; }
    bool semiconductorMode() const { return m_semiconductorMode; }
    AsciiTableInterface* asciiTable() const { return m_asciiTable; }

signals:
    // A Save the editor accepted: the format number and the whole text.
    void strFormatChangeSignal(int iIndex, QString strFormat);
    // 50 ms after Cancel: asks the dialog to close.
    void subCloseSignal();

public slots:
    void on_pushButtonA_clicked();   // Save
    void on_pushButtonA_2_clicked(); // Cancel
    void on_pushButtonA_3_clicked(); // Clear
    void on_pushButtonA_4_clicked(); // ASCII table
    void recvCharSlot(QString strAscii);
    void IndexChangedSlot(int iIndex);
    void plaintextChangedSlot();
    void languageChangeSlot();

private:
    void tokenBoxChanged(int box, int state);
    void appendText(const QString& text);
    // The hexadecimal validator of both insert texts follows the shown type.
    void applyTypeValidator(bool hex);
    void writeInsertSettings();

    std::unique_ptr<Ui::FormatEditWidget> ui;
    Device* m_device = nullptr;
    int m_formatIndex = 1;
    bool m_semiconductorMode = false;
    AsciiTableInterface* m_asciiTable;
};

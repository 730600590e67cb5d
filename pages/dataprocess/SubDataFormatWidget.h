#pragma once

#include <lxviewercore/IDevice.h>

#include <QString>
#include <QWidget>

#include <array>
#include <memory>

namespace Ui {
class SubDataFormatWidget;
}

class FormatEditInterface;
class QPlainTextEdit;
class QPushButton;

// The "Data output format" block: one row per output format the reader holds ("Format 1" always, 2 to 8 while
// "EditFormat_NN_Visible" is true), each with its text as a preview, an Edit button that opens the page's format
// editor, and (2 to 8) a delete button that asks first when a switched-on output channel sends the format. The add
// button of the block's header takes the lowest free format. The reader is the only store of the formats.
class SubDataFormatWidget : public QWidget {
    Q_OBJECT
public:
    explicit SubDataFormatWidget(QWidget* parent = nullptr);
    ~SubDataFormatWidget() override;

    // Binds the block to the reader and shows its formats; reads, writes nothing.
    void setIDevice(Device* device);
    // The page's format editor, which the Edit buttons open; the block never frees it.
    void setFormatEditInterface(FormatEditInterface* dialog);

    // The names of the switched-on channels that send format `format`, as the delete question lists them.
    QString formatUsageText(int format);

public slots:
    void strFormatChangeSlot(int iIndex, QString strFormat);
    void add_format_clicked();
    void languageChangeSlot();
    // Grab status changes nothing here: the buttons stay usable while the reader grabs.
    void deviceGrabStatusUpdate(IDevice device, int status);

    // Edit buttons of formats 1 to 8 (bound by name).
    void on_pushButton_clicked();
    void on_pushButton_3_clicked();
    void on_pushButton_6_clicked();
    void on_pushButton_10_clicked();
    void on_pushButton_12_clicked();
    void on_pushButton_14_clicked();
    void on_pushButton_16_clicked();
    void on_pushButton_18_clicked();
    // Delete buttons of formats 2 to 8 (bound by name).
    void on_pushButton_4_clicked();
    void on_pushButton_5_clicked();
    void on_pushButton_9_clicked();
    void on_pushButton_11_clicked();
    void on_pushButton_13_clicked();
    void on_pushButton_15_clicked();
    void on_pushButton_17_clicked();

private:
    struct Row {
        QWidget* container;
        QPlainTextEdit* preview;
    };
    void reload();
    void showPreview(int format, const QString& text);
    void editFormat(int format);
    void deleteFormat(int format);
    bool confirmFormatDelete(int format, const QString& usage);
    const Row& row(int format) const { return m_rows[static_cast<std::size_t>(format - 1)]; }

    std::unique_ptr<Ui::SubDataFormatWidget> ui;
    std::array<Row, 8> m_rows{};
    Device* m_device = nullptr;
    FormatEditInterface* m_dialog = nullptr;
};

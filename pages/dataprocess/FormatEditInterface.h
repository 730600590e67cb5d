#pragma once

#include "DeferredCloseDialog.h"

#include <lxviewercore/IDevice.h>

class FormatEditWidget;

// The "Format Edit" dialog around the output-format editor. Whatever ends an edit (Save, Cancel, the title bar's
// close button), the editor is hidden, emptied and reset first and the window goes about 50 ms later.
class FormatEditInterface : public DeferredCloseDialog {
    Q_OBJECT
public:
    explicit FormatEditInterface(QWidget* parent = nullptr);
    ~FormatEditInterface() override;

    void setIDevice(Device* device);
    void setFormatContent(const QString& format);
    // Loads the reader's settings of the format and shows the editor, which the previous edit left hidden.
    void setFormatIndex(int index);

    FormatEditWidget* editor() const { return m_editor; }

signals:
    void strFormatChangeSignal(int iIndex, QString strFormat);

public slots:
    void languageChangeSlot();
    void mainCloseSlot();
    void strFormatChangeSlot(int iIndex, QString strFormat);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void emptyEditor();
    void fitToContents();

    FormatEditWidget* m_editor;
    QSize m_initialSize;
};

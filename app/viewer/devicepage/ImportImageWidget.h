#pragma once

#include "frame/StandardWidget.h"

#include <lxviewercore/IDevice.h>

#include <QString>

class QLabel;
class QPushButton;

namespace LxViewer {
class LxLineEdit;
class LxRadioButton;
} // namespace LxViewer

// Copies the images of a PC folder whose size is the reader's image size into the reader's image folder
// (/root/LxDeviceImage) over SSH, added to what is there or replacing it, within the reader's free disk space less
// a reserve. The root password is asked for here and kept only while the dialog is open. The transfer runs off the
// GUI thread behind a tip that counts the files; outcomes go to the log window.
class ImportImageWidget : public StandardWidget {
    Q_OBJECT
public:
    explicit ImportImageWidget(QWidget* parent);
    ~ImportImageWidget() override;

    void setIDevice(Device* device);
    Device* device() const { return m_device; }

protected:
    // The folder the user picks; empty when cancelled.
    virtual QString chooseFolder();

private slots:
    void onSelectPathButtonClicked();
    void onConfirmButtonClicked();
    void onCancelButtonClicked();

private:
    QLabel* m_modeLabel;
    QLabel* m_imageLabel;
    LxViewer::LxRadioButton* m_appendButton;
    LxViewer::LxRadioButton* m_overwriteButton;
    QPushButton* m_selectPathButton;
    QLabel* m_passwordLabel;
    LxViewer::LxLineEdit* m_passwordEdit;
    QString m_folder;
    Device* m_device = nullptr;
};

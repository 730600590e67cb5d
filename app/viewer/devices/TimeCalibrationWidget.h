#pragma once

#include <LxCommonGUI/LxBaseWidget.h>
#include <lxviewercore/IDevice.h>

#include <QTimer>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace LxViewer {
class LxDateTimeLineEdit;
class LxIpLineEdit;
class LxRadioButton;
class LxSpinBox;
} // namespace LxViewer

// Sets a reader's clock: by hand (to a chosen time, the PC's by default) or through an NTP server it checks every
// few hours. Shows the reader's own clock, read once a second while the reader is online.
//
// Values that could not be read show "--" and are never written back; NTP Save needs a server that was read or
// typed as a valid address. A time or interval its field refuses keeps the dialog open with the reason shown, and
// nothing is written; a failed write posts "WriteError" with its code and keeps the dialog open.
class TimeCalibrationWidget : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    TimeCalibrationWidget(Device* device, QWidget* parent);
    ~TimeCalibrationWidget() override;

    void retranslate();

private slots:
    void onSyncLocalTimeButtonClicked();
    void onConfirmButtonClicked();
    void onCancelButtonClicked();
    void onRadioButtonClicked();
    void onIpLineEditTextChanged(const QString& text);
    void onTimeout();

private:
    void buildForm();
    void readNtpSettings();
    void updateSaveEnabled();
    bool writeFailed(long status);

    QWidget* m_contentWidget;
    Device* m_device;
    QTimer m_pollTimer;

    QLabel* m_methodLabel = nullptr;
    LxViewer::LxRadioButton* m_manualButton = nullptr;
    LxViewer::LxRadioButton* m_ntpButton = nullptr;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_deviceTimeCaption = nullptr;
    QLabel* m_deviceTimeLabel = nullptr;
    QLabel* m_configTimeCaption = nullptr;
    LxViewer::LxDateTimeLineEdit* m_timeEdit = nullptr;
    QPushButton* m_syncButton = nullptr;
    QLabel* m_serverCaption = nullptr;
    LxViewer::LxIpLineEdit* m_serverEdit = nullptr;
    QLabel* m_periodCaption = nullptr;
    LxViewer::LxSpinBox* m_periodSpinBox = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

    bool m_serverKnown = false; // read from the reader, or typed by the user
};

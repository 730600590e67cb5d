#pragma once

#include <LxCommonGUI/LxBaseWidget.h>
#include <lxviewercore/IDevice.h>

class QLabel;
class QPushButton;
namespace LxViewer {
class LxComboBox;
}

// Stand-in of the outside page for networked reader groups. The device manager panel runs it modally for one
// reader and afterwards reads the reader's "NetConfigWorkingMode" and "NetConfigRole" again. This stand-in edits
// exactly those two: the entries the reader offers, written on "Save" (the working mode first); a refused write
// is shown and keeps the page open.
class LxNetworkingConfiguration : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    explicit LxNetworkingConfiguration(QWidget* parent = nullptr);

    void setIDevice(Device* device);
    Device* device() const { return m_device; }

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onModeChanged();
    void onSaveButtonClicked();

private:
    void retranslate();

    Device* m_device = nullptr;
    QLabel* m_modeLabel;
    QLabel* m_roleLabel;
    LxViewer::LxComboBox* m_modeBox;
    LxViewer::LxComboBox* m_roleBox;
    QPushButton* m_saveButton;
    QPushButton* m_cancelButton;
};

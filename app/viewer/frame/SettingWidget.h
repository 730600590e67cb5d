#pragma once

#include <LxCommonGUI/LxBaseWidget.h>

namespace Ui {
class SettingWidgetClass;
}

// The "Save Setting" dialog: how the program saves images (folder, format and quality, file names, continuous
// saving) and its two buffer counts. Reads the eleven [User] settings when built and writes them all at Confirm.
class SettingWidget : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    SettingWidget(const QString& title, QWidget* parent);
    ~SettingWidget() override;

protected:
    // The folder the user picks for "Select"; empty when the chooser is cancelled.
    virtual QString chooseFolder();

private slots:
    void onPathAutoButtonClicked(bool checked);
    void onPathSelectButtonClicked();
    void onBtnConfirmClicked();
    void imageFormatChanged();
    void onFileFormatChanged(int index);
    void imageFormatQualityChanged();

private:
    void loadSettings();
    void saveSettings();

    Ui::SettingWidgetClass* m_ui;
    QWidget* m_contentsWidget;
    // The quality before the entry now in the number field began: the slider's, the preset's, or the field's at
    // the end of an entry it took. A refused entry shows it again on the slider and the preset.
    int m_qualityInForce = 0;
};

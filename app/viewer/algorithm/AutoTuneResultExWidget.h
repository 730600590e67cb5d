#pragma once

#include <LxCommonGUI/LxBaseWidget.h>
#include <lxviewercore/IDevice.h>

#include <QList>

#include <memory>

namespace Ui {
class AutoTuneResultExWidget;
}
namespace LxViewer {
class LxComboBox;
}

// The candidate parameter sets a barcode tune left on the reader, one table row each (exposure, gain, gamma,
// focus), with a save target per row: "Discard" or one of the reader's parameter groups, a group taken by one row
// at most. "Save" writes each row's target ("ParamGroupResult<row>") and confirms the tune ("AutotuneConfirm");
// "Cancel" and the title bar's close reject it ("AutotuneCancel") and write nothing.
class AutoTuneResultExWidget : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    AutoTuneResultExWidget(Device* device, QWidget* parent);
    ~AutoTuneResultExWidget() override;

    // The save target of each row in row order: 0 discard, n group n.
    QList<int> saveTargets() const;
    int offeredGroupCount() const { return groupCount; }

private slots:
    void onConfirmButtonClicked();
    void onCancelButtonClicked();
    void onSaveComboBoxIndexChanged();

private:
    void buildTable();
    // Refills the box with "Discard" and the groups, keeping its choice, without signals.
    void fillSaveComboBox(LxViewer::LxComboBox* box, const QList<int>& groups);

    Device* device;
    QWidget* formHost;
    std::unique_ptr<Ui::AutoTuneResultExWidget> ui;
    QList<LxViewer::LxComboBox*> saveComboBoxes;
    int groupCount = 0;
};

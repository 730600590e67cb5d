#pragma once

#include "config/BlockRefreshTimer.h"

#include <paramrows/ParamPageWidget.h>

#include <QString>
#include <QVariant>

class ParamPageWidgetItem;
class QPushButton;

// The "Focus Configuration" block: the focus position and a two-state auto-focus button. The block does not run
// the reader's auto focus: a click writes the wish ("Run" or "Stop") into the program-side value "FocusStatus" of
// its reader, which the device page answers; the block follows every change of that value ("Normal" at the end
// of a run, "Disable" while auto-tuning). During a run the position row is locked and follows the reader.
class FocusCfgWidget : public ParamPageWidget {
    Q_OBJECT
public:
    FocusCfgWidget(Device* device, QWidget* parent);
    ~FocusCfgWidget() override;

    QPushButton* executeButton;
    ParamPageWidgetItem* focusItem;
    BlockRefreshTimer refreshTimer;

public slots:
    void onParameterUpdate(IDevice device, QString name, QVariant value);
    void retranslate() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onExecuteClicked();
    void refreshStep();
    void setButtonText();
};

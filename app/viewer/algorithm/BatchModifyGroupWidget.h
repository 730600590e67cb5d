#pragma once

#include <LxCommonGUI/LxBaseWidget.h>

namespace Ui {
class BatchModifyGroupWidgetClass;
}

// Asks for one group name that the device manager panel gives to every ticked reader. It only collects the text
// (at most 48 bytes of UTF-8) and reports the button; closing is left to the caller, and the title bar's close
// button reports nothing, which the caller takes as a cancel.
class BatchModifyGroupWidget : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    explicit BatchModifyGroupWidget(QWidget* parent);
    ~BatchModifyGroupWidget() override;

    // The name as typed, not trimmed.
    QString getGroupName() const;

signals:
    // 1 after "Confirm", 0 after "Cancel".
    void buttonClicked(int buttonType);

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* m_hostWidget;
    Ui::BatchModifyGroupWidgetClass* m_ui;
};

#pragma once

#include <QWidget>

class QPushButton;

// The tools cell of a device table row: "IP Configuration" and "Net Configuration". The panel reaches the two
// buttons directly; the dynamic property "DeviceType" ("USB" or "GEV") is set at the reader's first open.
class ToolsButtonWidget : public QWidget {
    Q_OBJECT
public:
    explicit ToolsButtonWidget(QWidget* parent = nullptr);

    void retranslate();

    QPushButton* ipConfigButton;
    QPushButton* netConfigButton;
};

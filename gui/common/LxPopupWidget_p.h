#pragma once

#include "LxCommonGUI/LxPopupWidget.h"

#include <QObject>

class QHBoxLayout;

namespace LxViewer {

class LxPopupWidgetPrivate : public QObject {
    Q_DECLARE_PUBLIC(LxPopupWidget)

public:
    explicit LxPopupWidgetPrivate(QObject* parent) : QObject(parent) {}
    ~LxPopupWidgetPrivate() override;

    void installApplicationFilter();
    bool eventFilter(QObject* watched, QEvent* event) override;

    LxPopupWidget* q_ptr = nullptr;
    QHBoxLayout* contentLayout = nullptr;
    bool filterInstalled = false;
};

} // namespace LxViewer

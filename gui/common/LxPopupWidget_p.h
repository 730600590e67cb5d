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

    // Registers the popup with the application-wide filter that closes shown factory-made popups.
    void installApplicationFilter();
    // One application event as seen by this popup: closes it on a press or wheel turn outside it; true for a mouse
    // move outside it, which no other widget is to get while it is shown.
    bool filterApplicationEvent(QEvent* event);
    // Follows the popup's own showing and hiding, so the application filter looks only at shown popups.
    bool eventFilter(QObject* watched, QEvent* event) override;

    LxPopupWidget* q_ptr = nullptr;
    QHBoxLayout* contentLayout = nullptr;
    bool filterInstalled = false;
};

} // namespace LxViewer

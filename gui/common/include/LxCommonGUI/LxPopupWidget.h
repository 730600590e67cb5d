#pragma once

#include "LxCommonGUI/LxCommonGUIGlobal.h"

#include <QScopedPointer>
#include <QWidget>

namespace LxViewer {

class LxPopupWidgetPrivate;
class SpinBoxPrivateBase;
class LxRangeSpinBox;

// Borderless floating card with a painted shadow. Made by the factories, it closes itself on a press or wheel turn
// outside it (the event still reaches its target) and keeps mouse moves outside it from other widgets while shown.
class LXCOMMONGUI_EXPORT LxPopupWidget : public QWidget {
    Q_DECLARE_PRIVATE(LxPopupWidget)

public:
    static LxPopupWidget* create(QWidget* parent);
    // As create, and the popup deletes itself, with its content, when it closes.
    static LxPopupWidget* createAutoDelete(QWidget* parent);

    void setContentWidget(QWidget* widget);

protected:
    // The library's spin boxes build their popups directly: those close with the focus, not on outside clicks.
    friend class SpinBoxPrivateBase;
    friend class LxRangeSpinBox;

    explicit LxPopupWidget(QWidget* parent = nullptr);
    ~LxPopupWidget() override;

    void paintEvent(QPaintEvent* event) override;

private:
    QScopedPointer<LxPopupWidgetPrivate> d_ptr;
};

} // namespace LxViewer

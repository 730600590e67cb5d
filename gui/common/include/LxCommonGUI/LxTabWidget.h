#pragma once

#include "LxCommonGUI/LxCommonGUIGlobal.h"

#include <QScopedPointer>
#include <QTabWidget>

namespace LxViewer {

class LxTabWidgetPrivate;

// Tab widget whose tabs share its width equally and are painted as centred texts over a thin base line, the
// current tab marked by a green bar.
class LXCOMMONGUI_EXPORT LxTabWidget : public QTabWidget {
    Q_OBJECT
    Q_DECLARE_PRIVATE(LxTabWidget)

public:
    explicit LxTabWidget(QWidget* parent = nullptr);
    ~LxTabWidget() override;

private:
    QScopedPointer<LxTabWidgetPrivate> d_ptr;
};

} // namespace LxViewer

#pragma once

#include "LxCommonGUI/LxScrollArea.h"

#include <QObject>

namespace LxViewer {

class LxScrollAreaPrivate : public QObject {
    Q_OBJECT
    Q_DECLARE_PUBLIC(LxScrollArea)

public:
    LxScrollAreaPrivate() = default;

    // The focus guard: drops the focus of a library spin box that lies wholly outside the viewport.
    bool eventFilter(QObject* watched, QEvent* event) override;

    LxScrollArea* q_ptr = nullptr;
};

} // namespace LxViewer

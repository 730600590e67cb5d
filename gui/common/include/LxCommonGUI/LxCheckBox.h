#pragma once

#include "LxCommonGUI/LxCommonGUIGlobal.h"

#include <QCheckBox>
#include <QScopedPointer>

namespace LxViewer {

class LxCheckBoxPrivate;

// Check box whose indicator comes from the library's own pictures. Named "LxMultiCheckTitleWidgetCheckBox" it
// never stays partly checked after a signalled change (the title row's box).
class LXCOMMONGUI_EXPORT LxCheckBox : public QCheckBox {
    Q_OBJECT
    Q_DECLARE_PRIVATE(LxCheckBox)

public:
    explicit LxCheckBox(QWidget* parent = nullptr);
    explicit LxCheckBox(const QString& text, QWidget* parent = nullptr);
    ~LxCheckBox() override;

private:
    QScopedPointer<LxCheckBoxPrivate> d_ptr;
};

} // namespace LxViewer

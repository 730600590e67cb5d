#pragma once

#include "LxCommonGUI/LxCommonGUIGlobal.h"

#include <QRadioButton>
#include <QScopedPointer>

namespace LxViewer {

class LxRadioButtonPrivate;

// Radio button whose round 20-pixel indicator is painted in the accent green (marker "LxRadioButton").
class LXCOMMONGUI_EXPORT LxRadioButton : public QRadioButton {
    Q_OBJECT
    Q_DECLARE_PRIVATE(LxRadioButton)

public:
    explicit LxRadioButton(QWidget* parent = nullptr);
    explicit LxRadioButton(const QString& text, QWidget* parent = nullptr);
    ~LxRadioButton() override;

private:
    QScopedPointer<LxRadioButtonPrivate> d_ptr;
};

} // namespace LxViewer

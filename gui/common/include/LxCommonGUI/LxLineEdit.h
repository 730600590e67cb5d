#pragma once

#include "LxCommonGUI/LxCommonGUIGlobal.h"

#include <QLineEdit>
#include <QScopedPointer>

namespace LxViewer {

class LxLineEditPrivate;

// Line edit in the house look: rounded grey border that turns green under the mouse (marker "LxLineEdit").
class LXCOMMONGUI_EXPORT LxLineEdit : public QLineEdit {
    Q_OBJECT
    Q_DECLARE_PRIVATE(LxLineEdit)

public:
    explicit LxLineEdit(QWidget* parent = nullptr);
    explicit LxLineEdit(const QString& text, QWidget* parent = nullptr);
    ~LxLineEdit() override;

private:
    QScopedPointer<LxLineEditPrivate> d_ptr;
};

} // namespace LxViewer

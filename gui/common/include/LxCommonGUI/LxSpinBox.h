#pragma once

#include "LxCommonGUI/LxCommonGUIGlobal.h"

#include <QScopedPointer>
#include <QSpinBox>

namespace LxViewer {

class LxSpinBoxPrivate;

// Integer entry field in the house look. It ignores the mouse wheel, shows no context menu and takes focus by
// click only; while it has focus a slider over its range hangs under it (unless switched off), and slider and
// field follow each other. The slider hands over only multiples of the single step, counted from 0.
class LXCOMMONGUI_EXPORT LxSpinBox : public QSpinBox {
    Q_OBJECT
    Q_DECLARE_PRIVATE(LxSpinBox)

public:
    explicit LxSpinBox(QWidget* parent = nullptr);
    ~LxSpinBox() override;

    // Decides what the next focus-in does; an open popup stays as it is.
    void setSliderVisible(bool visible);
    bool sliderVisible() const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // A number typed outside the range (or with too many decimals) stays in the field as typed, marked refused,
    // instead of losing the keystroke that took it there.
    QValidator::State validate(QString& text, int& pos) const override;
    // Enter and leaving the field with a text the box cannot take refuse it: the text stays, the reason shows,
    // and editingFinished is not emitted, so nothing is written.
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // A refused text stays as typed while the box is hidden and shown again (a tab page turned away and back),
    // where the stock box puts its last value back.
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QScopedPointer<LxSpinBoxPrivate> d_ptr;
};

} // namespace LxViewer

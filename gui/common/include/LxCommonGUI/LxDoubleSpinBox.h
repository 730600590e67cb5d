#pragma once

#include "LxCommonGUI/LxCommonGUIGlobal.h"

#include <QDoubleSpinBox>
#include <QScopedPointer>

namespace LxViewer {

class LxDoubleSpinBoxPrivate;

// Floating-point twin of LxSpinBox. Its slider works in whole units of the last decimal (values times 10 to the
// power of the decimals); a range too wide for the slider's int shows no slider.
class LXCOMMONGUI_EXPORT LxDoubleSpinBox : public QDoubleSpinBox {
    Q_OBJECT
    Q_DECLARE_PRIVATE(LxDoubleSpinBox)

public:
    explicit LxDoubleSpinBox(QWidget* parent = nullptr);
    ~LxDoubleSpinBox() override;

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
    QScopedPointer<LxDoubleSpinBoxPrivate> d_ptr;
};

} // namespace LxViewer

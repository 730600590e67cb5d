#pragma once

#include "LxCommonGUI/LxBaseWidget.h"

namespace LxViewer {

class LxMessageBoxPrivate;

// Modal question or notice: level icon, word-wrapped text, Confirm and Cancel. It never closes on a button: it
// reports the button with buttonPress and leaves closing to its owner.
class LXCOMMONGUI_EXPORT LxMessageBox : public LxBaseWidget {
    Q_OBJECT
    Q_DECLARE_PRIVATE(LxMessageBox)

public:
    enum ButtonType { ConfirmButton = 1, CancelButton = 2 };
    Q_ENUM(ButtonType)
    Q_DECLARE_FLAGS(ButtonTypes, ButtonType)
    enum MessageLevel { Information = 0, Tip = 1, Question = 2, Error = 3, Success = 4 };
    Q_ENUM(MessageLevel)

    LxMessageBox(const QString& title, const QString& text, MessageLevel level, QWidget* parent);
    ~LxMessageBox() override;

    void setButtonTypes(QFlags<ButtonType> types);
    // Only exactly ConfirmButton or CancelButton names a button; any other value changes nothing.
    void setButtonText(ButtonType type, const QString& text);
    // The newest inserted widget stands leftmost, all of them right of the stretch and left of the buttons.
    void insertWidget(QWidget* widget);
    // Replaces the level icon by `pixmap`, scaled into 32 x 32 with its aspect ratio kept.
    void setPixmap(const QPixmap& pixmap);

signals:
    void buttonPress(LxViewer::LxMessageBox::ButtonType type);

private:
    QScopedPointer<LxMessageBoxPrivate> d_ptr;
};

} // namespace LxViewer

Q_DECLARE_OPERATORS_FOR_FLAGS(LxViewer::LxMessageBox::ButtonTypes)

#pragma once

#include "LxCommonGUI/LxDateTimeLineEdit.h"

#include <QObject>

namespace LxViewer {

class LxDateTimeWidget;
class LxPopupWidget;

class LxDateTimeLineEditPrivate : public QObject {
    Q_OBJECT
    Q_DECLARE_PUBLIC(LxDateTimeLineEdit)

public:
    static const QString Format;

    explicit LxDateTimeLineEditPrivate(QObject* parent) : QObject(parent) {}

    // Why the field refuses `text` (empty when it takes it). While typing (`finished` false) a text shorter than the
    // format is on its way and not judged.
    static QString refusalOf(const QString& text, bool finished);
    // The popup's top-left corner, in the coordinates of the screen: under the field, or above it where under it
    // the popup would reach past the bottom of the field's window (where a dialog keeps its buttons) and the
    // screen has room above it.
    static QPoint popupPosition(const QRect& field, const QSize& popup, const QRect& window, const QRect& screen);

    // Escape pressed inside the open popup closes it.
    bool eventFilter(QObject* watched, QEvent* event) override;

    LxDateTimeLineEdit* q_ptr = nullptr;
    LxPopupWidget* popup = nullptr;
    LxDateTimeWidget* picker = nullptr;
    // True while a typed text is handed to the picker: its announcements then leave the text as typed.
    bool takingText = false;

public slots:
    void onDateTimeChanged();
    // Text typed (or set) in the format reaches the picker at once, so the value is the text the user sees.
    void onTextChanged(const QString& text);
};

} // namespace LxViewer

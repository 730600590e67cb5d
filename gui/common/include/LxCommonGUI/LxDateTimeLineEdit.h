#pragma once

#include "LxCommonGUI/LxLineEdit.h"

#include <QDateTime>
#include <QLocale>
#include <QScopedPointer>

namespace LxViewer {

class LxDateTimeLineEditPrivate;

// Line edit holding a date and time as "yyyy-MM-dd hh:mm:ss". Any press opens a picker (calendar and wheels for
// hour, minute and second) under it (above it where under it the picker would cover the bottom of the window),
// which re-reads the text; every change in the picker rewrites the text at once, and a text typed in the format
// reaches the picker at once. A text that writes no date-time stays as typed, refused with the reason (see
// LxInputRefusal.h). The popup closes on Escape and on a press or wheel turn outside it.
class LXCOMMONGUI_EXPORT LxDateTimeLineEdit : public LxLineEdit {
    Q_OBJECT
    Q_DECLARE_PRIVATE(LxDateTimeLineEdit)

public:
    explicit LxDateTimeLineEdit(QWidget* parent = nullptr);
    ~LxDateTimeLineEdit() override;

    // Hands the value to the picker (milliseconds dropped); the text follows and dateTimeChanged is emitted.
    void setDateTime(const QDateTime& dateTime);
    // The picker's value: the text's date-time, or the last one the field held while its text is refused.
    QDateTime getDateTime() const;
    void setLocale(const QLocale& locale);
    QLocale locale() const;

signals:
    void dateTimeChanged(const QDateTime& dateTime);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // Escape closes the open picker.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QScopedPointer<LxDateTimeLineEditPrivate> d_ptr;
};

} // namespace LxViewer

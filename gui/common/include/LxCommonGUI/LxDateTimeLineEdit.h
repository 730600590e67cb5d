#pragma once

#include "LxCommonGUI/LxLineEdit.h"

#include <QDateTime>
#include <QLocale>
#include <QScopedPointer>

namespace LxViewer {

class LxDateTimeLineEditPrivate;

// Line edit holding a date and time as "yyyy-MM-dd hh:mm:ss". Any press opens a picker (calendar and wheels for
// hour, minute and second) under it, which re-reads the text; every change in the picker rewrites the text at
// once. The popup closes on a press or wheel turn outside it.
class LXCOMMONGUI_EXPORT LxDateTimeLineEdit : public LxLineEdit {
    Q_OBJECT
    Q_DECLARE_PRIVATE(LxDateTimeLineEdit)

public:
    explicit LxDateTimeLineEdit(QWidget* parent = nullptr);
    ~LxDateTimeLineEdit() override;

    // Hands the value to the picker (milliseconds dropped); the text follows and dateTimeChanged is emitted.
    void setDateTime(const QDateTime& dateTime);
    // The picker's value, not the text: typed text is read at the next press.
    QDateTime getDateTime() const;
    void setLocale(const QLocale& locale);
    QLocale locale() const;

signals:
    void dateTimeChanged(const QDateTime& dateTime);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QScopedPointer<LxDateTimeLineEditPrivate> d_ptr;
};

} // namespace LxViewer

#include "LxCommonGUI/LxDateTimeLineEdit.h"
#include "LxDateTimeLineEdit_p.h"

#include "LxCommonGUI/LxPopupWidget.h"
#include "LxDateTimeWidget.h"

namespace LxViewer {

const QString LxDateTimeLineEditPrivate::Format = QStringLiteral("yyyy-MM-dd hh:mm:ss");

void LxDateTimeLineEditPrivate::onDateTimeChanged()
{
    Q_Q(LxDateTimeLineEdit);
    const QDateTime dateTime = picker->getDateTime();
    q->setText(dateTime.toString(Format));
    emit q->dateTimeChanged(dateTime);
}

LxDateTimeLineEdit::LxDateTimeLineEdit(QWidget* parent) : LxLineEdit(parent), d_ptr(new LxDateTimeLineEditPrivate(this))
{
    Q_D(LxDateTimeLineEdit);
    d->q_ptr = this;
    d->picker = new LxDateTimeWidget(this);
    d->popup = LxPopupWidget::create(this);
    d->popup->setContentWidget(d->picker);
    connect(d->picker, &LxDateTimeWidget::dateTimeChanged, d, &LxDateTimeLineEditPrivate::onDateTimeChanged);
}

LxDateTimeLineEdit::~LxDateTimeLineEdit()
{
    d_func()->popup->deleteLater();
}

void LxDateTimeLineEdit::setDateTime(const QDateTime& dateTime)
{
    d_func()->picker->setDateTime(dateTime);
}

QDateTime LxDateTimeLineEdit::getDateTime() const
{
    return d_func()->picker->getDateTime();
}

void LxDateTimeLineEdit::setLocale(const QLocale& locale)
{
    d_func()->picker->setLocale(locale);
}

QLocale LxDateTimeLineEdit::locale() const
{
    return d_func()->picker->locale();
}

void LxDateTimeLineEdit::mousePressEvent(QMouseEvent*)
{
    Q_D(LxDateTimeLineEdit);
    // Any button; the text cursor stays where it is. Text typed by hand is taken up here.
    d->picker->setDateTime(QDateTime::fromString(text(), LxDateTimeLineEditPrivate::Format));
    d->popup->move(mapToGlobal(QPoint(-5, height() - 5)));
    d->popup->show();
}

} // namespace LxViewer

/*
 * A line edit for a date and time whose text and popup picker mirror each other. A change in the
 * picker is written into the text in one fixed format, and a text that parses in that format is
 * handed to the picker, which holds the value that getDateTime returns. The takingText flag marks
 * the second direction, so that the picker's announcements do not rewrite a text while it is being
 * taken over. A mouse press loads the text into the picker, then sizes, places and shows the
 * popup.
 */
#include "LxCommonGUI/LxDateTimeLineEdit.h"
#include "LxDateTimeLineEdit_p.h"

#include "LxCommonGUI/LxInputRefusal.h"
#include "LxCommonGUI/LxPopupWidget.h"
#include "LxDateTimeWidget.h"

#include <QKeyEvent>
#include <QScreen>

namespace LxViewer {

const QString LxDateTimeLineEditPrivate::Format = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QString LxDateTimeLineEditPrivate::refusalOf(const QString& text, bool finished)
{
    // The format has 19 characters: "2024-05" passes while typing but is refused once finished,
    // and a 19-character text naming no real date is refused at once.
    if (QDateTime::fromString(text, Format).isValid() || (!finished && text.size() < Format.size()))
        return QString();
    return LxDateTimeLineEdit::tr("Enter a date and time as %1.").arg(Format);
}

QPoint LxDateTimeLineEditPrivate::popupPosition(const QRect& field, const QSize& popup, const QRect& window,
                                                const QRect& screen)
{
    // Both places overlap the field by 5 pixels. With a field at top 700 and 30 high, a 300 high
    // popup would span 725 to 1025; if the window ends at 900 and the screen starts at 0, it goes
    // above instead, at 405.
    const QPoint under(field.left() - 5, field.top() + field.height() - 5);
    const QPoint above(under.x(), field.top() + 5 - popup.height());
    if (under.y() + popup.height() > window.top() + window.height() && above.y() >= screen.top())
        return above;
    return under;
}

bool LxDateTimeLineEditPrivate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == popup && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        popup->close();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void LxDateTimeLineEditPrivate::onDateTimeChanged()
{
    Q_Q(LxDateTimeLineEdit);
    // setDateTime changes the picker part by part, and each part announces; without this return a
    // half-changed value would replace the typed text.
    if (takingText)
        return;
    const QDateTime dateTime = picker->getDateTime();
    q->setText(dateTime.toString(Format));
    emit q->dateTimeChanged(dateTime);
}

void LxDateTimeLineEditPrivate::onTextChanged(const QString& text)
{
    Q_Q(LxDateTimeLineEdit);
    const QDateTime typed = QDateTime::fromString(text, Format);
    // The picker's own text (each of its announcements writes one) is what it holds already.
    if (!typed.isValid() || typed == picker->getDateTime())
        return;
    takingText = true;
    picker->setDateTime(typed);
    takingText = false;
    // onDateTimeChanged kept silent while the flag was set, so the typed value is announced here,
    // once and complete.
    emit q->dateTimeChanged(typed);
}

LxDateTimeLineEdit::LxDateTimeLineEdit(QWidget* parent) : LxLineEdit(parent), d_ptr(new LxDateTimeLineEditPrivate(this))
{
    Q_D(LxDateTimeLineEdit);
    d->q_ptr = this;
    d->picker = new LxDateTimeWidget(this);
    d->popup = LxPopupWidget::create(this);
    d->popup->setContentWidget(d->picker);
    d->popup->installEventFilter(d);
    connect(d->picker, &LxDateTimeWidget::dateTimeChanged, d, &LxDateTimeLineEditPrivate::onDateTimeChanged);
    connect(this, &QLineEdit::textChanged, d, &LxDateTimeLineEditPrivate::onTextChanged);
    // A text that writes no date-time stays as typed, refused with the reason, as the suite's number fields do. The
    // judge keeps no pointer to the private object, which goes before the line edit's own destructors run.
    watchLineEditInput(this, &LxDateTimeLineEditPrivate::refusalOf);
}

LxDateTimeLineEdit::~LxDateTimeLineEdit()
{
    d_func()->popup->deleteLater();
}

void LxDateTimeLineEdit::setDateTime(const QDateTime& dateTime)
{
    // The text and the dateTimeChanged signal follow from the picker's own announcements, which
    // arrive part by part; the last one carries the complete value.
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
    // Any button; the text cursor stays where it is.
    d->picker->setDateTime(QDateTime::fromString(text(), LxDateTimeLineEditPrivate::Format));
    // Must come before the placing, which compares the popup's height with the room under the
    // field.
    d->popup->adjustSize();
    const QRect field(mapToGlobal(QPoint(0, 0)), size());
    const QRect screenArea = screen() ? screen()->availableGeometry() : QRect();
    d->popup->move(
        LxDateTimeLineEditPrivate::popupPosition(field, d->popup->size(), window()->frameGeometry(), screenArea));
    d->popup->show();
}

void LxDateTimeLineEdit::keyPressEvent(QKeyEvent* event)
{
    Q_D(LxDateTimeLineEdit);
    // Covers Escape reaching the field itself, while the event filter covers the popup; with the
    // popup hidden the key takes its usual course.
    if (event->key() == Qt::Key_Escape && d->popup->isVisible()) {
        d->popup->close();
        event->accept();
        return;
    }
    LxLineEdit::keyPressEvent(event);
}

} // namespace LxViewer

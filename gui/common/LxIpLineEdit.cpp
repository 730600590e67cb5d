#include "LxCommonGUI/LxIpLineEdit.h"
#include "LxIpLineEdit_p.h"

#include "LxCommonGUI/LxAddressEntry.h"
#include "LxCommonGUI/LxInputRefusal.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace LxViewer {

namespace {

// Any three digits: an octet past 255 stays in its field as typed, and the address shows refused, instead of losing
// the digit and carrying the rest of the typing into the next octet (999.1.1.1 turning into 99.9.1.11).
const QString OctetPattern = QStringLiteral("[0-9]{0,3}");
const QString AddressPattern =
    QStringLiteral("\\b(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\b");

} // namespace

bool LxIpLineEditPrivate::octetWhole(const QString& text)
{
    if (text.size() == 3)
        return octetInRange(text);
    return text.size() < 3 && text.toInt() * 10 > 255;
}

bool LxIpLineEditPrivate::octetInRange(const QString& text)
{
    return text.isEmpty() || text.toInt() <= 255;
}

QString LxIpLineEditPrivate::refusalReason() const
{
    for (const QLineEdit* field : lineEdits)
        if (!octetInRange(field->text()))
            return QCoreApplication::translate("LxIpLineEdit", "Each of the four numbers of an address is 0 to 255.");
    return QString();
}

void LxIpLineEditPrivate::updateRefusal(bool tell)
{
    Q_Q(LxIpLineEdit);
    const QString reason = refusalReason();
    if (tell && !reason.isEmpty())
        tellInputRefused(q, reason);
    else
        setInputRefused(q, reason);
}

int LxIpLineEditPrivate::indexOf(const QObject* field) const
{
    for (int i = 0; i < 4; ++i)
        if (lineEdits[i] == field)
            return i;
    return -1;
}

void LxIpLineEditPrivate::focusField(int index, bool selectAll, bool cursorAtEnd)
{
    QLineEdit* field = lineEdits[index];
    movingFocus = true;
    field->setFocus();
    movingFocus = false;
    if (selectAll)
        field->selectAll();
    else
        field->setCursorPosition(cursorAtEnd ? field->text().size() : 0);
}

void LxIpLineEditPrivate::startRun(int index)
{
    run = TypingRun();
    run.field = index;
    const QLineEdit* field = lineEdits[index];
    const QString text = field->text();
    const int start = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
    const int end = field->hasSelectedText() ? start + field->selectedText().size() : start;
    run.before = text.left(start);
    run.after = text.mid(end);
    for (const QLineEdit* each : lineEdits)
        run.origin << each->text();
}

bool LxIpLineEditPrivate::layOutRun()
{
    const QStringList parts = (run.typed + QLatin1Char('.')).split(QLatin1Char('.'));
    const int dots = parts.size() - 1;
    for (int i = 0; i < dots; ++i)
        if (parts.at(i).size() > 3)
            return false;
    run.typed += QLatin1Char('.');
    // Octets the typing has not reached yet get their first text back: focus moves on the way (a whole octet, a
    // digit into a full one) may have put digits there that the dots give to an earlier octet.
    QStringList octets = run.origin;
    int focus = 0;
    if (run.field + dots <= 3) {
        // Digits typed into the first octet join its text where they fit; they replace it where they do not.
        const QString joined = run.before + parts.at(0) + run.after;
        octets[run.field] = joined.size() <= 3 ? joined : parts.at(0);
        for (int k = 1; k < dots; ++k)
            octets[run.field + k] = parts.at(k);
        focus = run.field + dots;
    } else if (dots == 3 && !parts.at(0).isEmpty()) {
        // Three dots are more than the octets after the first field hold: a whole address, from the first octet.
        for (int k = 0; k < 3; ++k)
            octets[k] = parts.at(k);
        focus = 3;
    } else {
        return true; // a dot past the last octet, as in the fourth field
    }
    setOctets(octets, focus, true);
    return true;
}

void LxIpLineEditPrivate::setOctets(const QStringList& octets, int focus, bool selectFocus)
{
    Q_Q(LxIpLineEdit);
    bool past = false;
    for (int i = 0; i < 4; ++i) {
        if (lineEdits[i]->text() != octets.at(i))
            lineEdits[i]->setText(octets.at(i));
        past = past || !octetInRange(octets.at(i));
    }
    updateRefusal(past);
    emit q->textChanged(q->getText());
    focusField(focus, selectFocus, true);
}

bool LxIpLineEditPrivate::takePaste(const QString& text)
{
    const QStringList octets = dottedAddressOctets(text);
    if (octets.isEmpty())
        return false;
    endRun();
    setOctets(octets, 3, false);
    return true;
}

void LxIpLineEditPrivate::onLineEditTextEdited(QString strText)
{
    Q_Q(LxIpLineEdit);
    // Marked before the signal: a listener that judges the address sees the mark already.
    updateRefusal(!octetInRange(strText));
    emit q->textChanged(q->getText());
    const int index = indexOf(sender());
    // An octet past 255 keeps the cursor for its correction.
    if (index >= 0 && index < 3 && octetWhole(strText))
        focusField(index + 1, true, false);
}

LxIpLineEdit::LxIpLineEdit(QWidget* parent) : LxLineEdit(parent), d_ptr(new LxIpLineEditPrivate(this))
{
    Q_D(LxIpLineEdit);
    d->q_ptr = this;
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(3, 3, 3, 3);
    const QRegularExpression octet(OctetPattern);
    for (QLineEdit*& field : d->lineEdits) {
        field = new QLineEdit(this);
        field->setStyleSheet(QStringLiteral("margin: 1px;"));
        field->setFrame(false);
        field->setMaxLength(3);
        field->setAlignment(Qt::AlignCenter);
        field->installEventFilter(this);
        field->setValidator(new QRegularExpressionValidator(octet, this));
        field->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        field->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(field);
        connect(field, &QLineEdit::textEdited, d, &LxIpLineEditPrivate::onLineEditTextEdited);
        offerPastes(field, [d](const QString& text) { return d->takePaste(text); });
    }
}

LxIpLineEdit::~LxIpLineEdit() = default;

int LxIpLineEdit::setIpString(const QString& ip)
{
    Q_D(LxIpLineEdit);
    static const QRegularExpression address(QRegularExpression::anchoredPattern(AddressPattern));
    if (!address.match(ip).hasMatch())
        return 0;
    const QStringList parts = ip.split(QLatin1Char('.'));
    d->endRun();
    for (int i = 0; i < 4; ++i)
        d->lineEdits[i]->setText(parts.at(i));
    d->updateRefusal(false);
    return 1;
}

QString LxIpLineEdit::getText() const
{
    const auto& fields = d_func()->lineEdits;
    return QStringLiteral("%1.%2.%3.%4")
        .arg(fields[0]->text(), fields[1]->text(), fields[2]->text(), fields[3]->text());
}

bool LxIpLineEdit::eventFilter(QObject* watched, QEvent* event)
{
    Q_D(LxIpLineEdit);
    const int index = watched->parent() == this ? d->indexOf(watched) : -1;
    if (index < 0)
        return LxLineEdit::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress || (event->type() == QEvent::FocusIn && !d->movingFocus))
        d->endRun();
    if (event->type() != QEvent::KeyPress)
        return LxLineEdit::eventFilter(watched, event);
    // Each action prepares the focus; the key itself still goes to the field that received it, except a dot that
    // lays out the octets itself.
    QLineEdit* field = d->lineEdits[index];
    const int key = static_cast<QKeyEvent*>(event)->key();
    const QString text = field->text();
    const int cursor = field->cursorPosition();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        if (d->run.field < 0)
            d->startRun(index);
        d->run.typed += QLatin1Char(char('0' + (key - Qt::Key_0)));
        // A digit into a whole octet moves on, and the field refuses it; one past 255 keeps the cursor.
        if (!field->hasSelectedText() && text.size() == 3 && LxIpLineEditPrivate::octetInRange(text) && index < 3)
            d->focusField(index + 1, true, false);
    } else if (key == Qt::Key_Period) {
        if (d->run.field >= 0 && !d->run.typed.isEmpty()) {
            // A second dot in a row ends no octet: it skips none.
            if (d->run.typed.endsWith(QLatin1Char('.')) || d->layOutRun())
                return true;
            d->endRun();
        }
        // A dot ends an octet that holds digits, and the next one is selected for its own; in an empty octet it
        // has nothing to end, and the field refuses it.
        if (!text.isEmpty() && cursor == text.size() && index < 3) {
            d->startRun(index);
            d->run.before = text;
            d->run.after.clear();
            d->layOutRun();
            return true;
        }
    } else {
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta &&
            key != Qt::Key_AltGr)
            d->endRun();
        if (key == Qt::Key_Left || key == Qt::Key_Backspace) {
            if (cursor == 0 && index > 0)
                d->focusField(index - 1, false, true);
        } else if (key == Qt::Key_Right) {
            if (cursor == text.size() && index < 3)
                d->focusField(index + 1, false, false);
        }
    }
    return LxLineEdit::eventFilter(watched, event);
}

void LxIpLineEdit::paintEvent(QPaintEvent* event)
{
    Q_D(LxIpLineEdit);
    LxLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    int x = 3;
    for (int i = 0; i < 3; ++i) {
        x += d->lineEdits[i]->width();
        painter.drawEllipse(QRect(x + 10 * i, height() / 2 - 2, 4, 4));
    }
}

} // namespace LxViewer

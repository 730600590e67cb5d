#include "LxCommonGUI/LxIpLineEdit.h"
#include "LxIpLineEdit_p.h"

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

bool LxIpLineEditPrivate::octetFull(const QString& text)
{
    return text.size() == 3;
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
    field->setFocus();
    if (selectAll)
        field->selectAll();
    else
        field->setCursorPosition(cursorAtEnd ? field->text().size() : 0);
}

void LxIpLineEditPrivate::onLineEditTextEdited(QString strText)
{
    Q_Q(LxIpLineEdit);
    // Marked before the signal: a listener that judges the address sees the mark already.
    updateRefusal(!octetInRange(strText));
    emit q->textChanged(q->getText());
    const int index = indexOf(sender());
    // Only an octet the address can take moves on; one past 255 keeps the cursor for its correction.
    if (index >= 0 && index < 3 && octetFull(strText) && octetInRange(strText))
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
    if (event->type() != QEvent::KeyPress || watched->parent() != this)
        return LxLineEdit::eventFilter(watched, event);
    const int index = d->indexOf(watched);
    if (index < 0)
        return LxLineEdit::eventFilter(watched, event);
    // Each action prepares the focus; the key itself still goes to the field that received it.
    QLineEdit* field = d->lineEdits[index];
    const int key = static_cast<QKeyEvent*>(event)->key();
    const QString text = field->text();
    const int cursor = field->cursorPosition();
    if (key == Qt::Key_Left || key == Qt::Key_Backspace) {
        if (cursor == 0 && index > 0)
            d->focusField(index - 1, false, true);
    } else if (key == Qt::Key_Right) {
        if (cursor == text.size() && index < 3)
            d->focusField(index + 1, false, false);
    } else if (key == Qt::Key_Period) {
        // A dot ends an octet that holds digits; in an empty one (just reached by a full octet) it has nothing to
        // end, and the field refuses it.
        if (!text.isEmpty() && cursor == text.size() && index < 3)
            d->focusField(index + 1, false, false);
    }
    // A digit into a full octet is refused by the field: it neither moves on nor lands in the next octet.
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

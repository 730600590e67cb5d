#include "LxCommonGUI/LxIpLineEdit.h"
#include "LxIpLineEdit_p.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace LxViewer {

namespace {

const QString OctetPattern = QStringLiteral("(2[0-5]{2}|2[0-4][0-9]|1?[0-9]{1,2})");
const QString AddressPattern =
    QStringLiteral("\\b(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\b");

} // namespace

bool LxIpLineEditPrivate::octetFull(const QString& text)
{
    return text.size() == 3 || (text.size() < 3 && text.toInt() * 10 > 255);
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
    emit q->textChanged(q->getText());
    const int index = indexOf(sender());
    if (index >= 0 && index < 3 && octetFull(strText))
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
    } else if (key == Qt::Key_Right || key == Qt::Key_Period) {
        if (cursor == text.size() && index < 3)
            d->focusField(index + 1, false, false);
    } else if (key >= Qt::Key_0 && key <= Qt::Key_9 && !field->hasSelectedText()) {
        const int value = text.toInt();
        if (LxIpLineEditPrivate::octetFull(text)) {
            if (index < 3)
                d->focusField(index + 1, true, false);
        } else if (text.size() == 2 && value >= 1 && value * 10 < 255) {
            // A third digit that the octet expression would refuse after a leading zero ("09" + "5") is put in
            // here, so that such an octet still completes and moves on.
            const QString completed = QString(text).insert(cursor, QChar(QLatin1Char('0' + (key - Qt::Key_0))));
            if (completed.toInt() <= 255) {
                field->setText(completed);
                emit field->textEdited(completed);
                if (index < 3)
                    d->focusField(index + 1, true, false);
            }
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

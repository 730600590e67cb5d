#include "LxCommonGUI/LxInputRefusal.h"

#include "LxSpinBox_p.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolTip>
#include <QValidator>
#include <QVariant>
#include <QWidget>

namespace LxViewer {

namespace {

const char* const kRefused = "lxInputRefused";
const char* const kReason = "lxInputRefusedReason";
const char* const kOwnToolTip = "lxInputOwnToolTip";
constexpr int kTipMilliseconds = 8000;

// The watcher of watchLineEditInput, a child of its line edit.
class LineEditInputWatcher : public QObject {
public:
    LineEditInputWatcher(QLineEdit* edit, std::function<QString(const QString&, bool)> reasonOf)
        : QObject(edit), m_edit(edit), m_reasonOf(std::move(reasonOf))
    {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this,
                [this](const QString& text) { setInputRefused(m_edit, m_reasonOf(text, false)); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A field destroyed while it has the focus gets its focus-out from QWidget's destructor, when the line edit
        // (and whatever judges its text) is gone already: no entry ends then.
        if (watched != m_edit || !qobject_cast<QLineEdit*>(watched))
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                tellInputRefused(m_edit, m_reasonOf(m_edit->text(), true));
        } else if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const QString why = m_reasonOf(m_edit->text(), true);
            if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
                setInputRefused(m_edit, why);
            else
                tellInputRefused(m_edit, why);
        }
        return QObject::eventFilter(watched, event);
    }

    QString reasonAtEnd() const { return m_reasonOf(m_edit->text(), true); }

private:
    QLineEdit* m_edit;
    std::function<QString(const QString&, bool)> m_reasonOf;
};

// Digits (after a minus where the range reaches below 0), the number kept as typed whatever its value: only the
// watcher decides what is out of range, so the edit emits editingFinished for numbers in range alone.
class WholeNumberValidator : public QValidator {
public:
    WholeNumberValidator(int minimum, int maximum, QObject* parent)
        : QValidator(parent), m_minimum(minimum), m_maximum(maximum)
    {
    }

    State validate(QString& input, int&) const override
    {
        // Longer than any int: such a text is not kept.
        constexpr int kLongest = 11;
        if (input.size() > kLongest)
            return Invalid;
        int digits = 0;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (c.isDigit() && c.unicode() < 0x80)
                ++digits;
            else if (!(i == 0 && c == QLatin1Char('-') && m_minimum < 0))
                return Invalid;
        }
        if (digits == 0)
            return Intermediate;
        bool ok = false;
        const qlonglong value = input.toLongLong(&ok);
        return ok && value >= m_minimum && value <= m_maximum ? Acceptable : Intermediate;
    }

    bool takes(const QString& text) const
    {
        QString copy = text;
        int pos = 0;
        return validate(copy, pos) == Acceptable;
    }

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }

private:
    int m_minimum, m_maximum;
};

QString translated(const char* text)
{
    return QCoreApplication::translate("LxInputRefusal", text);
}

// Why `field` refuses what it holds now, as the field itself judges an entry that ends; empty when it takes it. The
// field is marked accordingly.
QString heldRefusal(QWidget* field)
{
    if (qobject_cast<QAbstractSpinBox*>(field)) {
        if (auto* box = field->findChild<SpinBoxPrivateBase*>(QString(), Qt::FindDirectChildrenOnly))
            return box->refuseUnfinished(false) ? inputRefusedReason(field) : QString();
    } else if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        for (QObject* child : edit->children()) {
            if (auto* watcher = dynamic_cast<LineEditInputWatcher*>(child)) {
                const QString why = watcher->reasonAtEnd();
                setInputRefused(edit, why);
                return why;
            }
        }
    }
    return inputRefusedReason(field);
}

// Makes the tab pages that hold `field` current, so that the reason shown under it is seen.
void bringIntoView(QWidget* field)
{
    for (QWidget* page = field; page && !page->isWindow(); page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(page) >= 0)
            tabs->setCurrentWidget(page);
    }
}

} // namespace

void watchLineEditInput(QLineEdit* edit, std::function<QString(const QString&, bool)> reasonOf)
{
    if (edit && reasonOf)
        new LineEditInputWatcher(edit, std::move(reasonOf));
}

void takeWholeNumbers(QLineEdit* edit, int minimum, int maximum)
{
    if (!edit)
        return;
    auto* validator = new WholeNumberValidator(minimum, maximum, edit);
    edit->setValidator(validator);
    watchLineEditInput(edit, [edit, validator](const QString& text, bool finished) {
        if (edit->validator() != validator || validator->takes(text))
            return QString();
        // While typing, only a number that more digits cannot bring into range is marked; an empty field or one on
        // its way up to the minimum is refused when the entry ends.
        bool ok = false;
        const qlonglong value = text.toLongLong(&ok);
        const bool hopeless =
            ok && ((value > validator->maximum() && value > 0) || (value < validator->minimum() && value < 0));
        if (!finished && !hopeless)
            return QString();
        return numberRefusalReason(QString::number(validator->minimum()), QString::number(validator->maximum()), -1);
    });
}

void setInputRefused(QWidget* field, const QString& reason)
{
    if (!field)
        return;
    const bool refused = !reason.isEmpty();
    const bool was = isInputRefused(field);
    if (refused && !was)
        field->setProperty(kOwnToolTip, field->toolTip());
    if (refused) {
        field->setProperty(kReason, reason);
        field->setToolTip(reason);
    } else if (was) {
        field->setToolTip(field->property(kOwnToolTip).toString());
        field->setProperty(kReason, QVariant());
        field->setProperty(kOwnToolTip, QVariant());
    }
    if (refused == was)
        return;
    field->setProperty(kRefused, refused);
    // Style sheets select on the property only when the field is polished again.
    field->style()->unpolish(field);
    field->style()->polish(field);
    field->update();
}

bool isInputRefused(const QWidget* field)
{
    return field && field->property(kRefused).toBool();
}

QString inputRefusedReason(const QWidget* field)
{
    return field ? field->property(kReason).toString() : QString();
}

void tellInputRefused(QWidget* field, const QString& reason)
{
    if (!field || reason.isEmpty())
        return;
    setInputRefused(field, reason);
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), reason, field, QRect(), kTipMilliseconds);
}

bool holdsRefusedInput(const QList<QWidget*>& fields)
{
    QWidget* first = nullptr;
    QString firstReason;
    for (QWidget* field : fields) {
        if (!field)
            continue;
        const QString why = heldRefusal(field);
        if (!why.isEmpty() && !first) {
            first = field;
            firstReason = why;
        }
    }
    if (!first)
        return false;
    bringIntoView(first);
    tellInputRefused(first, firstReason);
    return true;
}

QString numberRefusalReason(const QString& minimum, const QString& maximum, int decimals)
{
    if (decimals < 0)
        return translated(QT_TRANSLATE_NOOP("LxInputRefusal", "Enter a whole number from %1 to %2."))
            .arg(minimum, maximum);
    return translated(QT_TRANSLATE_NOOP("LxInputRefusal", "Enter a number from %1 to %2 with at most %3 decimals."))
        .arg(minimum, maximum)
        .arg(decimals);
}

} // namespace LxViewer

#include "LxCommonGUI/LxInputRefusal.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QToolTip>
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
        if (watched == m_edit && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                tellInputRefused(m_edit, m_reasonOf(m_edit->text(), true));
        } else if (watched == m_edit && event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const QString why = m_reasonOf(m_edit->text(), true);
            if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
                setInputRefused(m_edit, why);
            else
                tellInputRefused(m_edit, why);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* m_edit;
    std::function<QString(const QString&, bool)> m_reasonOf;
};

QString translated(const char* text)
{
    return QCoreApplication::translate("LxInputRefusal", text);
}

} // namespace

void watchLineEditInput(QLineEdit* edit, std::function<QString(const QString&, bool)> reasonOf)
{
    if (edit && reasonOf)
        new LineEditInputWatcher(edit, std::move(reasonOf));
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

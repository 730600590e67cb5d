/*
 * Lets a caller look at text before it is pasted into a line edit, and splits dotted four-part
 * addresses into their parts. offerPastes hangs an event filter on the edit that passes the text
 * of a shortcut, middle-button or context-menu paste to the callback. When the callback returns
 * true the paste is finished; when it returns false the edit pastes as usual.
 */
#include "LxCommonGUI/LxAddressEntry.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

namespace LxViewer {

namespace {

// The standard menu's Paste: its text ends with the paste shortcut, whatever the language.
QAction* pasteAction(const QMenu* menu)
{
    const QString shortcut = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions())
        if (action->text().endsWith(shortcut))
            return action;
    return nullptr;
}

// The paste watcher of offerPastes, a child of its edit.
class PasteOffer : public QObject {
public:
    PasteOffer(QLineEdit* edit, std::function<bool(const QString&)> take)
        : QObject(edit), m_edit(edit), m_take(std::move(take))
    {
        edit->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A read-only edit keeps its own behaviour, its context menu included.
        if (watched != m_edit || m_edit->isReadOnly())
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
                return m_take(QApplication::clipboard()->text());
            break;
        case QEvent::MouseButtonRelease: {
            QClipboard* clipboard = QApplication::clipboard();
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton && clipboard->supportsSelection())
                return m_take(clipboard->text(QClipboard::Selection));
            break;
        }
        case QEvent::ContextMenu:
            showMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            // Consumed even when no Paste was found, or the edit would open a second menu of its
            // own.
            return true;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The edit's own menu, with its Paste offering the text first.
    void showMenu(const QPoint& at)
    {
        QMenu* menu = m_edit->createStandardContextMenu();
        if (QAction* paste = pasteAction(menu)) {
            // The edit's own connection has to go first, or the text would be pasted even after
            // take accepted it.
            disconnect(paste, &QAction::triggered, nullptr, nullptr);
            QLineEdit* edit = m_edit;
            connect(paste, &QAction::triggered, edit, [edit, take = m_take] {
                if (!take(QApplication::clipboard()->text()))
                    edit->paste();
            });
        }
        // popup returns at once, so the menu has to delete itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
    }

    QLineEdit* m_edit;
    std::function<bool(const QString&)> m_take;
};

bool isOctetText(const QString& part)
{
    // Only the form counts: one to three ASCII digits, so 007 and 999 pass.
    if (part.isEmpty() || part.size() > 3)
        return false;
    for (const QChar c : part)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return true;
}

} // namespace

QStringList dottedAddressOctets(const QString& text)
{
    // Empty parts survive the split, so 1..2.3 gives four parts and fails on the empty second one.
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return {};
    for (const QString& part : parts)
        if (!isOctetText(part))
            return {};
    return parts;
}

void offerPastes(QLineEdit* edit, std::function<bool(const QString&)> take)
{
    if (edit && take)
        new PasteOffer(edit, std::move(take));
}

} // namespace LxViewer

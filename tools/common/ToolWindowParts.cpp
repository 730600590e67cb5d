/*
 * Common window behaviour for small desktop tools: a tray icon, a size-bounded log view, the
 * question asked on closing and the check for a second start. Log lines collect in LogViewFeed and
 * reach the view in one edit per batch, trimmed by the same two constants that boundLogView uses
 * on the document itself. Closing runs from answerCloseEvent through askCloseQuestion to
 * hideToTray, which depends on trayAvailable. isSecondStart takes the instance lock first and
 * shows its modal notice only when another instance holds the role.
 */
#include "lxtool/ToolWindowParts.h"

#include "lxtool/ToolLog.h"
#include "lxtool/ToolSettings.h"

#include <qelplatform/SingleInstance.h>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTranslator>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace lxtool {

namespace {
// Below 0 the desktop is asked; from 0 up the value replaces its answer, and only 1 then means
// yes.
int g_trayOverride = -1;
}

// The two actions come back without text or connections, which are left to the caller.
TrayParts makeTray(QWidget* window, const QIcon& icon, const QString& toolTip)
{
    TrayParts parts;
    parts.icon = new QSystemTrayIcon(window);
    parts.icon->setIcon(icon);
    parts.icon->setToolTip(toolTip);
    parts.menu = new QMenu(window);
    parts.openWindow = new QAction(window);
    parts.exit = new QAction(window);
    parts.menu->addAction(parts.openWindow);
    parts.menu->addAction(parts.exit);
    // The icon does not take ownership of the menu, hence the window as the menu's parent.
    parts.icon->setContextMenu(parts.menu);
    parts.icon->show();
    return parts;
}

bool trayAvailable()
{
    return g_trayOverride >= 0 ? g_trayOverride == 1 : QSystemTrayIcon::isSystemTrayAvailable();
}

void setTrayAvailableForTesting(int available)
{
    g_trayOverride = available;
}

void hideToTray(QWidget* window)
{
    if (trayAvailable())
        window->hide();
    else
        window->showMinimized();
}

void showFromTray(QWidget* window)
{
    // Clears the maximised state along with the minimised one, so a window that was maximised
    // comes back at its normal size.
    window->showNormal();
    window->raise();
    window->activateWindow();
}

bool opensWindow(QSystemTrayIcon::ActivationReason reason)
{
    return reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick;
}

void boundLogView(QTextEdit* view)
{
    // Not the document's own block limit: it takes one line out per new line, and so lays the whole view out
    // again with every line once the view is full.
    QTextDocument* document = view->document();
    document->setUndoRedoEnabled(false);
    // At 20001 blocks this removes 20001 - 20000 + 1000 = 1001 and leaves 19000, so the next trim
    // is 1001 new lines away. The removal changes the count and calls this again, where the first
    // test ends it.
    QObject::connect(document, &QTextDocument::blockCountChanged, view, [document](int blocks) {
        if (blocks <= kLogViewLines)
            return;
        QTextCursor oldest(document);
        oldest.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, blocks - kLogViewLines + kLogViewTrim);
        oldest.removeSelectedText();
    });
}

LogViewFeed::LogViewFeed(QTextEdit* view, int batchMs) : m_view(view)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(batchMs);
    // No receiver object is needed: the timer is a member, so the connection ends together with
    // the feed the lambda captures.
    QObject::connect(&m_timer, &QTimer::timeout, [this] { flush(); });
}

void LogViewFeed::append(const QString& line)
{
    // Lines past the bound would leave the view as soon as they came: a GUI thread held up for long does not hold
    // more than a view's worth.
    if (m_waiting.size() >= kLogViewLines)
        m_waiting.removeFirst();
    m_waiting.append(line);
    // A running timer is not restarted: the first waiting line sets the deadline, and a steady
    // stream of lines cannot keep pushing it back.
    if (!m_timer.isActive())
        m_timer.start();
}

void LogViewFeed::flush()
{
    // A direct call may come while the timer runs; stopping it lets the next appended line start a
    // full interval of its own.
    m_timer.stop();
    if (m_waiting.isEmpty())
        return;
    QTextDocument* document = m_view->document();
    // The oldest lines leave first, in an edit of their own: an edit at the top moves the lines below it, one that
    // spans the whole view (the top and the end at once) would lay every line out anew.
    const int blocks = document->blockCount();
    // Counts the lines about to be added, so that the view is trimmed before it passes the bound.
    // With 19950 blocks and 100 waiting lines, 1050 leave, 18900 stay and the view ends at 19000.
    if (blocks + m_waiting.size() > kLogViewLines) {
        QTextCursor oldest(document);
        const int leaving = blocks + m_waiting.size() - kLogViewLines + kLogViewTrim;
        // Reached when 19000 or more lines wait. NextBlock cannot go past the last block and would
        // leave that line standing, so the selection runs to the end instead.
        if (leaving >= blocks)
            oldest.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        else
            oldest.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, leaving);
        oldest.removeSelectedText();
    }
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    for (const QString& line : qAsConst(m_waiting)) {
        // An empty document already has one block, which the first line takes; a new block there
        // would leave a blank line on top.
        if (!document->isEmpty())
            cursor.insertBlock();
        // Text, never markup: the lines carry what peers sent.
        cursor.insertText(line);
    }
    // The edit is closed before the scroll bar is read, so that its maximum takes in the new
    // lines.
    cursor.endEditBlock();
    m_waiting.clear();
    QScrollBar* bar = m_view->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void LogViewFeed::clear()
{
    // Lines left in m_waiting would otherwise turn up in the emptied view at the next flush.
    m_timer.stop();
    m_waiting.clear();
    m_view->clear();
}

CloseChoice askCloseQuestion(QWidget* parent, const QIcon& windowIcon, const CloseQuestionTexts& texts)
{
    QMessageBox box(parent);
    box.setWindowIcon(windowIcon);
    box.setWindowTitle(texts.title);
    box.setText(texts.text);
    box.setIcon(QMessageBox::Information);
    QPushButton* minimize = box.addButton(texts.minimize, QMessageBox::YesRole);
    QPushButton* confirm = box.addButton(texts.confirm, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(texts.cancel, QMessageBox::NoRole);
    box.setEscapeButton(cancel);
    // Enter on the freshly opened box picks Cancel too, so a stray key press does not close the
    // window.
    box.setDefaultButton(cancel);
    box.exec();
    if (box.clickedButton() == minimize)
        return CloseChoice::Minimize;
    if (box.clickedButton() == confirm)
        return CloseChoice::Confirm;
    return CloseChoice::Cancel;
}

// `confirmed` must hold a callable, since calling an empty std::function throws. Once
// prepareToolApplication has run, accepting the event closes the window but does not end the event
// loop, so ending the program is not done here.
CloseChoice answerCloseEvent(QWidget* window, QCloseEvent* event, const CloseQuestionTexts& texts,
                             const std::function<void()>& confirmed)
{
    const CloseChoice choice = askCloseQuestion(window, window->windowIcon(), texts);
    if (choice == CloseChoice::Minimize)
        hideToTray(window);
    if (choice == CloseChoice::Confirm) {
        confirmed();
        event->accept();
    } else {
        // Minimize comes here as well: the window is already hidden or minimised, and an accepted
        // event would close it.
        event->ignore();
    }
    return choice;
}

void showSecondInstanceNotice(int languageIndex, const QStringList& catalogues, const QIcon& windowIcon,
                              const char* title, const char* text, const char* button)
{
    // Installed before the texts below are looked up, because translate uses the catalogues
    // present at the time of the call.
    QTranslator* translator = switchCatalogue(nullptr, languageIndex, catalogues);
    QMessageBox box;
    box.setWindowIcon(windowIcon);
    box.setWindowTitle(QCoreApplication::translate("QObject", title));
    box.setText(QCoreApplication::translate("QObject", text));
    box.setIcon(QMessageBox::Warning);
    box.addButton(QCoreApplication::translate("QObject", button), QMessageBox::AcceptRole);
    std::unique_ptr<QSocketNotifier> dismiss;
    if (qEnvironmentVariable("QEL_TOOL_TEST_NOTICE") == "1") {
        std::printf("notice: %s\n", box.text().toUtf8().constData());
        // Standard output to a pipe is buffered; without the flush the waiting process would not
        // see the text while the box is open.
        std::fflush(stdout);
        dismiss = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        // End of input also makes the descriptor readable, so a closed standard input dismisses
        // the box just as a line does.
        QObject::connect(dismiss.get(), &QSocketNotifier::activated, &box, [&box] {
            char buffer[64];
            (void)!::read(STDIN_FILENO, buffer, sizeof buffer);
            box.accept();
        });
    }
    box.exec();
    // The translator is returned even when no catalogue was installed; removing it then has no
    // effect, but it still has to be deleted.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

void prepareToolApplication(const char* logFile)
{
    QApplication::setQuitOnLastWindowClosed(false);
    applyToolFont();
    setLogFileName(logFile);
}

bool isSecondStart(qelplatform::SingleInstance& instance, const QStringList& arguments, const QString& languageIniPath,
                   const QStringList& catalogues, const QIcon& windowIcon, const char* title)
{
    const qelplatform::SingleInstance::Role role = instance.acquire();
    if (role == qelplatform::SingleInstance::Role::Failed)
        qDebug() << "single-instance lock unavailable, starting anyway:" << instance.errorText().c_str();
    if (role != qelplatform::SingleInstance::Role::Second)
        return false;
    // Stays -1, an index outside the list, when the first argument is anything but the three
    // accepted texts.
    int language = -1;
    // The first entry is the program's own name, so fewer than two entries means no language was
    // given.
    if (arguments.size() < 2)
        language = LanguageIni(languageIniPath).readOrCreate();
    else if (arguments[1] == "0" || arguments[1] == "1" || arguments[1] == "2")
        language = arguments[1].toInt();
    // QT_TRANSLATE_NOOP only marks the texts for the catalogues. Its context must match the one
    // showSecondInstanceNotice passes to translate, or the lookup finds nothing.
    showSecondInstanceNotice(language, catalogues, windowIcon, title,
                             QT_TRANSLATE_NOOP("QObject", "Program has running!"),
                             QT_TRANSLATE_NOOP("QObject", "Confirm"));
    // The notice blocks until it is closed, so the guard is let go only after that.
    instance.releaseGuard();
    return true;
}

} // namespace lxtool

#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace lxtool {

// The tray icon of a side tool with its menu ("Open window", "Quit"), children of the window.
struct TrayParts {
    QSystemTrayIcon* icon = nullptr;
    QMenu* menu = nullptr;
    QAction* openWindow = nullptr;
    QAction* exit = nullptr;
};
TrayParts makeTray(QWidget* window, const QIcon& icon, const QString& toolTip);

// Whether the desktop shows tray icons. Where it does not, "hide to the tray" minimises instead, so that a
// window never disappears with no way back. Tests may fix the answer.
bool trayAvailable();
void setTrayAvailableForTesting(int available); // 1 yes, 0 no, -1 ask the desktop again
void hideToTray(QWidget* window);

// The close question: "Minimize" (yes role), "Confirm" (accept role), "Cancel" (no role), in that order; Escape
// and the box's own close button count as "Cancel". Texts come translated from the caller.
enum class CloseChoice { Minimize, Confirm, Cancel };
struct CloseQuestionTexts {
    QString title, text, minimize, confirm, cancel;
};
CloseChoice askCloseQuestion(QWidget* parent, const QIcon& windowIcon, const CloseQuestionTexts& texts);

// The notice of a second start: a modal box without parent (warning icon, one accepting button), shown in the
// language of `languageIndex` (its catalogue from `catalogues`; an index outside the list leaves English).
// Title, text and button are translated in the context "QObject". Returns when the box is closed.
// With QEL_TOOL_TEST_NOTICE=1 in the environment the box also writes "notice: <text>" on standard output and
// closes at a line on standard input, so that a test in another process can see and dismiss it.
void showSecondInstanceNotice(int languageIndex, const QStringList& catalogues, const QIcon& windowIcon,
                              const char* title, const char* text, const char* button);

} // namespace lxtool

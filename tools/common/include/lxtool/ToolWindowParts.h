#pragma once

#include <QApplication>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>

class QAction;
class QCloseEvent;
class QMenu;
class QTextEdit;
class QWidget;

namespace qelplatform {
class SingleInstance;
}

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
// Shows a window hidden to the tray (or minimised) again, in front.
void showFromTray(QWidget* window);
// Whether an activation of the tray icon opens the window: a click or a double click (the context click opens the
// menu the icon carries).
bool opensWindow(QSystemTrayIcon::ActivationReason reason);

// The most lines a side tool's log view keeps: older lines leave the view as new ones come (the log file keeps
// them), so that a peer that makes the tool log as fast as it can does not grow the tool without end.
constexpr int kLogViewLines = 20000;
// How many of the oldest lines go at once when a line passes the bound: every edit at the top of a view lays all of
// it out again, so lines leave in batches rather than one with each new line.
constexpr int kLogViewTrim = 1000;
// Bounds the log view `view` (a line a paragraph) to kLogViewLines lines; the view keeps no undo steps either,
// which would hold every line it ever showed. Clearing the view keeps the bound.
void boundLogView(QTextEdit* view);

// How long a line given to a LogViewFeed waits at most before it shows.
constexpr int kLogViewBatchMs = 100;

// Gives a log view bound by boundLogView its lines in batches. Every line shown on its own lays the view out and
// scrolls it again, so a tool whose peers connect hundreds of times a second would spend its GUI thread on little
// else and stop answering. The lines given wait at most `batchMs`, then show in one edit of the view: each a
// paragraph of its own, in their order, the oldest leaving as the bound says, and one scroll to the end. GUI thread
// only.
class LogViewFeed {
public:
    explicit LogViewFeed(QTextEdit* view, int batchMs = kLogViewBatchMs);
    void append(const QString& line);
    // Shows the waiting lines now.
    void flush();
    // Empties the view; the lines still waiting go with it.
    void clear();
    int waiting() const { return m_waiting.size(); }

private:
    QTextEdit* m_view;
    QStringList m_waiting;
    QTimer m_timer;
};

// The close question: "Minimize" (yes role), "Confirm" (accept role), "Cancel" (no role), in that order; Escape
// and the box's own close button count as "Cancel". Texts come translated from the caller.
enum class CloseChoice { Minimize, Confirm, Cancel };
struct CloseQuestionTexts {
    QString title, text, minimize, confirm, cancel;
};
CloseChoice askCloseQuestion(QWidget* parent, const QIcon& windowIcon, const CloseQuestionTexts& texts);
// Answers a window's close event with the question: "Minimize" hides the window to the tray and "Cancel" keeps it
// (the event refused); "Confirm" runs `confirmed` and accepts the event.
CloseChoice answerCloseEvent(QWidget* window, QCloseEvent* event, const CloseQuestionTexts& texts,
                             const std::function<void()>& confirmed);

// The notice of a second start: a modal box without parent (warning icon, one accepting button), shown in the
// language of `languageIndex` (its catalogue from `catalogues`; an index outside the list leaves English).
// Title, text and button are translated in the context "QObject". Returns when the box is closed.
// With QEL_TOOL_TEST_NOTICE=1 in the environment the box also writes "notice: <text>" on standard output and
// closes at a line on standard input, so that a test in another process can see and dismiss it.
void showSecondInstanceNotice(int languageIndex, const QStringList& catalogues, const QIcon& windowIcon,
                              const char* title, const char* text, const char* button);

// The single-instance test at a side tool's start. Takes the locks of `instance`; a failure to take them is said on
// the debug output and counts as a first start. A second start shows "Program has running!" (button "Confirm",
// title `title`) in the language of the first argument when it is "0", "1" or "2", with no argument in the language
// of the language file (made when missing), else in English; then lets the guard go and returns true: the program
// ends with 0. The first start returns false and keeps its mark in `instance`.
bool isSecondStart(qelplatform::SingleInstance& instance, const QStringList& arguments, const QString& languageIniPath,
                   const QStringList& catalogues, const QIcon& windowIcon, const char* title);

// What every side tool does first: the tray keeps the program alive without windows (it ends only by its own
// roads), the suite's font, the name of the log file.
void prepareToolApplication(const char* logFile);

// The first instance's run: the window built without parent, a language given as first argument applied, then the
// event loop; its exit code.
template <class Window> int runToolWindow(const QStringList& arguments)
{
    Window window;
    if (arguments.size() > 1)
        window.setLanguageByArgument(arguments[1]);
    return QApplication::exec();
}

} // namespace lxtool

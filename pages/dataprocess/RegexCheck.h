#pragma once

#include <QObject>
#include <QString>

class QProcess;
class QTimer;

// Checks a regular expression off the GUI thread's stack: the checker program LxRegexCheck judges it in a process
// of its own under CPU, memory and stack limits, and is killed after two seconds. A crash, a limit or the time-out
// leave the expression unjudged: too costly to check, which the page refuses like an invalid one but names apart.
// A checker that cannot be started counts as invalid, as does an expression longer than the camera API's string
// buffer (1023 UTF-8 bytes). The verdict comes by `finished`, always later than `start` returned.
class RegexCheck : public QObject {
    Q_OBJECT
public:
    enum class Verdict { Valid, Invalid, TooCostly };
    Q_ENUM(Verdict)

    static constexpr int kMaxPatternBytes = 1023;
    static constexpr int kTimeLimitMs = 2000;

    explicit RegexCheck(QObject* parent = nullptr);
    ~RegexCheck() override;

    // A check under way is abandoned: only the newest one reports.
    void start(const QString& pattern);
    void cancel();
    bool isRunning() const;

    // Where the checker program is found: beside the program, beside this library, or in bin/ next to either.
    static QString checkerPath();

signals:
    void finished(RegexCheck::Verdict verdict);

private:
    void report(Verdict verdict);

    QProcess* m_process = nullptr;
    QTimer* m_timeLimit;
};

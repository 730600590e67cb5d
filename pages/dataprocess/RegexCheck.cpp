#include "RegexCheck.h"

#include <lxviewercore/ILogger.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <dlfcn.h>

namespace {

QString ownLibraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&RegexCheck::checkerPath), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

void logCheckerFault(const char* text)
{
    LxViewer::Singleton<LxViewer::ILogger>::getInstance()->error(
        QCoreApplication::translate("RegularExpressWidget", text), true);
}

} // namespace

RegexCheck::RegexCheck(QObject* parent) : QObject(parent), m_timeLimit(new QTimer(this))
{
    qRegisterMetaType<RegexCheck::Verdict>();
    m_timeLimit->setSingleShot(true);
    m_timeLimit->setInterval(kTimeLimitMs);
    connect(m_timeLimit, &QTimer::timeout, this, [this] {
        if (m_process)
            m_process->kill(); // its end reports the verdict: too costly
    });
}

RegexCheck::~RegexCheck()
{
    cancel();
}

QString RegexCheck::checkerPath()
{
    const QString program = QStringLiteral("LxRegexCheck");
    const QString app = QCoreApplication::applicationDirPath();
    const QString lib = ownLibraryFolder();
    for (const QString& folder : {app, lib, lib + QStringLiteral("/../bin"), app + QStringLiteral("/../bin")}) {
        if (folder.isEmpty())
            continue;
        const QFileInfo candidate(QDir(folder).filePath(program));
        if (candidate.isFile() && candidate.isExecutable())
            return candidate.absoluteFilePath();
    }
    return QString();
}

bool RegexCheck::isRunning() const
{
    return m_process != nullptr;
}

void RegexCheck::cancel()
{
    m_timeLimit->stop();
    if (!m_process)
        return;
    // Also called from the process's own signals: it goes once control is back in the event loop. A checker still
    // running is killed, which ends it at once.
    m_process->disconnect(this);
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(1000);
    }
    m_process->deleteLater();
    m_process = nullptr;
}

void RegexCheck::report(Verdict verdict)
{
    cancel();
    emit finished(verdict);
}

namespace {

// The checker's exit codes (RegexCheckMain.cpp).
constexpr int kCheckerValid = 0;
constexpr int kCheckerTooCostly = 3;

} // namespace

void RegexCheck::start(const QString& pattern)
{
    cancel();
    QByteArray bytes = pattern.toUtf8();
    const int end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    const QString checker = checkerPath();
    if (bytes.size() > kMaxPatternBytes || checker.isEmpty()) {
        if (checker.isEmpty() && bytes.size() <= kMaxPatternBytes)
            logCheckerFault(QT_TRANSLATE_NOOP("RegularExpressWidget",
                                              "The regular expression was not checked: LxRegexCheck was not found."));
        // Same road as a real check: the verdict comes from the event loop.
        QTimer::singleShot(0, this, [this] { emit finished(Verdict::Invalid); });
        return;
    }
    m_process = new QProcess(this);
    m_process->setProgram(checker);
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->setStandardOutputFile(QProcess::nullDevice());
    connect(
        m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
        [this](int exitCode, QProcess::ExitStatus status) {
            // Killed by a limit, by its stack or by the time-out: the checker gave up before a verdict.
            if (status != QProcess::NormalExit || exitCode == kCheckerTooCostly)
                report(Verdict::TooCostly);
            else
                report(exitCode == kCheckerValid ? Verdict::Valid : Verdict::Invalid);
        });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // the end of the process reports
        logCheckerFault(QT_TRANSLATE_NOOP("RegularExpressWidget",
                                          "The regular expression was not checked: LxRegexCheck does not start."));
        report(Verdict::Invalid);
    });
    m_process->start(QIODevice::WriteOnly);
    m_process->write(bytes);
    m_process->closeWriteChannel();
    m_timeLimit->start();
}

// Export and import on the project page through a scripted transport: the entries, the index written before each
// export, progress, codes, the result tips, the refresh after an import, and the page going mid-transfer.
#include "ProjectPageSupport.h"

#include "frame/ProgramGlobals.h"
#include "outside/projecttransfer/LxProjectManagementTool.h"
#include "projects/ProjectOperationWidget.h"

#include <LxCommonGUI/LxOperationTipWidget.h>
#include <lxviewercore/ILogger.h>

#include <QLabel>
#include <QProgressBar>

#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace {

using namespace projecttest;

// Reports 0, 50, 100 and answers each call with the next scripted code (0 when none is left).
class ScriptedTransport : public ProjectTransport {
public:
    // Runs the page's export and import against a scripted transport, so no device or network is
    // needed. Transfers puts that transport and canned dialog answers in place and restores the
    // former ones at its end. A click starts a run whose calls arrive on a worker thread while the
    // page shows its dialog. The test and the worker meet through one mutex and one condition
    // variable, which let a test hold a call, open a gate or abort. The reader is kept by
    // reference, so the Page that owns it has to be declared before Transfers.
    explicit ScriptedTransport(qeltest::InMemoryReader& reader) : m_reader(reader) {}

    int download(const QString& dir, const QString& ip, const std::function<void(int)>& progress) override
    {
        // The text is put together before run waits at its gate, so it records PMEditIndex as it
        // stood when the call arrived. This is how the tests see that the index was written first.
        return run(
            QStringLiteral("download %1 index %2 from %3").arg(dir).arg(m_reader.value("PMEditIndex").toInt()).arg(ip),
            progress);
    }
    int upload(const QString& file, const QString& ip, const std::function<void(int)>& progress) override
    {
        return run(QStringLiteral("upload %1 to %2").arg(file, ip), progress);
    }
    void abort() override
    {
        // The flag is set under the lock and wakes each of the three waits in run, whose
        // conditions all include it. It is not reset, so later calls on this transport do not wait
        // either.
        std::lock_guard<std::mutex> lock(mutex);
        aborted = true;
        changed.notify_all();
    }
    bool needsPassword(const QString&) const override { return askPassword && !passwordGiven; }
    void setPassword(const QString&, const QString& password) override { passwordGiven = password == "secret"; }
    void forgetPasswords() override
    {
        // Counts the calls, so that a test can tell that a run forgets once, and drops both
        // answers, so that the next run has to ask again.
        ++forgotten;
        passphrase.clear();
        passwordGiven = false;
    }
    // Names the key file until a passphrase has been given. An empty lockedKey means that there is
    // nothing to ask.
    QString keyFileNeedingPassphrase() const override { return passphrase.isEmpty() ? lockedKey : QString(); }
    void setKeyPassphrase(const QString& given) override { passphrase = given; }
    void setPasswordAsker(std::function<void(const QString&)> ask) override
    {
        // The lock is needed because run copies this function on the worker thread. An empty
        // function may be set too, which ends the questions.
        std::lock_guard<std::mutex> lock(mutex);
        asker = std::move(ask);
    }
    void answerPassword(const QString&, bool given, const QString& password) override
    {
        // answered is set for a refusal as well, otherwise the worker would go on waiting. Whether
        // the right password was given is kept apart in passwordGiven.
        std::lock_guard<std::mutex> lock(mutex);
        answered = true;
        passwordGiven = given && password == "secret";
        changed.notify_all();
    }

    std::mutex mutex;
    // Shared by all waits, so changes are announced with notify_all and each wait checks its own
    // condition again.
    std::condition_variable changed;
    QStringList calls;
    // Used up from the front, one per call that gets to its end.
    QList<int> codes;
    bool hold = false;      // the next call waits until abort
    bool throwNext = false; // the next call throws, as a layer below may
    bool gated = false;     // calls wait until the gate opens
    bool gateOpen = false;
    // Tells the test that the held call has reached its wait, so that it can act in the middle of
    // a transfer.
    bool holding = false;
    bool aborted = false;
    bool askPassword = false;
    bool passwordGiven = false;
    int forgotten = 0;
    QString lockedKey;        // a key file whose passphrase is needed
    QString passphrase;       // the one given for the run
    bool keysRefused = false; // each call without a password asks it and waits for the answer (or abort)
    bool answered = false;
    std::function<void(const QString&)> asker;

private:
    int run(const QString& call, const std::function<void(int)>& progress)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // An abort opens the gate too, since whoever joins the worker would otherwise wait for a
        // gate that nobody opens.
        changed.wait(lock, [this] { return !gated || gateOpen || aborted; });
        if (keysRefused && !passwordGiven) {
            if (!asker)
                return ProjectTransferCode::Login;
            answered = false;
            // The function is copied and then called without the lock. The answer and an abort
            // both take the same mutex, which is not recursive, so calling it while locked could
            // deadlock.
            const auto ask = asker;
            lock.unlock();
            ask(QStringLiteral("127.0.0.1"));
            lock.lock();
            changed.wait(lock, [this] { return answered || aborted; });
            // Leaves before the call is recorded, so a refused login does not show up in calls.
            if (!passwordGiven)
                return ProjectTransferCode::Login;
        }
        calls << call;
        progress(50);
        if (throwNext) {
            // Reset before the throw, so that one entry fails and the next one runs normally.
            throwNext = false;
            throw std::runtime_error("the layer below failed");
        }
        if (hold) {
            holding = true;
            changed.notify_all();
            // Only an abort ends this wait, and the call then reports a transfer error instead of
            // success.
            changed.wait(lock, [this] { return aborted; });
            return ProjectTransferCode::Transfer;
        }
        progress(100);
        return codes.isEmpty() ? 0 : codes.takeFirst();
    }
    qeltest::InMemoryReader& m_reader;
};

// The scripted transport and answers for the page's folder, file and password questions, for one test.
struct Transfers {
    std::shared_ptr<ScriptedTransport> transport;
    // Member initializers run before the constructor's body, so this and the copy of the dialogs
    // below hold the former state before the body replaces it.
    std::shared_ptr<ProjectTransport> previous = LxProjectManagementTool::getInstance()->transport();
    ProjectFileDialogs dialogs = ProjectFileDialogs::current();
    QString folder = QStringLiteral("/exports");
    QStringList files;
    QStringList asked; // "caption start"
    // Guards errors, which is filled on the thread that logs and read on the test's thread.
    std::mutex logMutex;
    QStringList errors;
    QMetaObject::Connection logged;

    explicit Transfers(qeltest::InMemoryReader& reader) : transport(std::make_shared<ScriptedTransport>(reader))
    {
        LxProjectManagementTool::getInstance()->setTransport(transport);
        ProjectFileDialogs& current = ProjectFileDialogs::current();
        // The replaced functions capture this object and read folder and files when called, so a
        // test can change the answers between two clicks. An empty answer stands for a cancelled
        // dialog.
        current.existingDirectory = [this](QWidget*, const QString& caption, const QString& start) {
            asked << caption + " " + start;
            return folder;
        };
        current.openFileNames = [this](QWidget*, const QString& caption, const QString& start, const QString& filter) {
            asked << caption + " " + start + " " + filter;
            return files;
        };
        current.password = [](QWidget*, const QString&, QString& password) {
            password = QStringLiteral("secret");
            return true;
        };
        // There is no receiver object, so the function runs directly on the thread that logs,
        // hence the lock inside it. It also means that the connection does not end by itself and
        // has to be kept for the destructor.
        logged =
            QObject::connect(LxViewer::Singleton<LxViewer::ILogger>::getInstance(), &LxViewer::ILogger::loggerUpdateEx,
                             [this](IDevice, LxViewer::LoggerType, const QString& message) {
                                 std::lock_guard<std::mutex> lock(logMutex);
                                 errors << message;
                             });
    }
    QStringList loggedErrors()
    {
        std::lock_guard<std::mutex> lock(logMutex);
        return errors;
    }
    ~Transfers()
    {
        // Disconnected first, so that no new message is sent to a list about to be destroyed.
        QObject::disconnect(logged);
        {
            // The page's worker logged before the page's end waited for it, through Qt's own locks, which the
            // thread checker does not see; this lock shows it the order.
            std::lock_guard<std::mutex> lock(logMutex);
            errors.clear();
        }
        // The tool and the dialogs outlive the test. Without this the next one would find
        // functions that point to a destroyed object.
        LxProjectManagementTool::getInstance()->setTransport(previous);
        ProjectFileDialogs::current() = dialogs;
    }
};

// The result tips shown on the page, in order: "right" or "error" and the text.
QStringList tips(QWidget* page)
{
    // Labels without text are passed over, so a tip contributes its message alone.
    QStringList list;
    for (auto* tip : page->findChildren<LxViewer::LxOperationTipWidget*>())
        for (QLabel* label : tip->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                list << label->text();
    return list;
}

void waitForTips(QWidget* page, int count)
{
    // Keeps the event loop running while it waits, as the tips appear after the run has ended, and
    // gives up after ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tips(page).size() >= count; }, 10000));
}

TEST(ProjectTransfer, ExportOfTheSelectedRows)
{
    Page p(named({"A", "B", "C", "D", "E"}), 2);
    p.show();
    Transfers t(p.reader);
    lastProjectFolder() = QStringLiteral("/start");
    p.check(0, true);
    p.check(2, true);
    p.check(4, true);
    QList<int> progress;
    // Holds the first call until the dialog is up and its progress bar is observed. Otherwise the
    // first report could pass before anyone listens.
    t.transport->gated = true;
    answerNextModal<ProjectOperationWidget>([&](ProjectOperationWidget* dialog) {
        QObject::connect(dialog->progressBar(), &QProgressBar::valueChanged, [&](int v) { progress << v; });
        // The gate opens under the lock the worker waits with, so the change cannot slip in
        // between its check and its sleep.
        std::lock_guard<std::mutex> lock(t.transport->mutex);
        t.transport->gateOpen = true;
        t.transport->changed.notify_all();
    });
    // Returns when the run is over, because the modal dialog keeps its own event loop until then.
    // The calls can therefore be compared right away.
    QMetaObject::invokeMethod(p.page, "onExportButtonClicked");
    EXPECT_EQ(t.asked, QStringList({"Export Project /start"}));
    EXPECT_EQ(t.transport->calls,
              QStringList({"download /exports index 1 from 127.0.0.1", "download /exports index 3 from 127.0.0.1",
                           "download /exports index 5 from 127.0.0.1"}));
    waitForTips(p.page, 3);
    EXPECT_EQ(tips(p.page), QStringList({"Export success", "Export success", "Export success"}));
    EXPECT_EQ(lastProjectFolder(), "/exports");
    // valueChanged reports changes only. The bar already stands at 0 for the first entry, so the
    // list starts with 50, and the next 0 is the reset for the second entry.
    EXPECT_EQ(progress.mid(0, 3), QList<int>({50, 100, 0})) << "reports reach the bar; each entry starts at 0";
    EXPECT_EQ(progress.last(), 100);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog closed by itself";
}

TEST(ProjectTransfer, AFailedDownloadIsLoggedAndTheNextRuns)
{
    Page p(named({"A", "B", "C"}), 2);
    p.show();
    Transfers t(p.reader);
    // The first entry gets code 7, the second succeeds: a failure ends its own entry, not the run,
    // and the code goes to the log.
    t.transport->codes = {7, 0};
    p.check(0, true);
    p.check(2, true);
    QMetaObject::invokeMethod(p.page, "onExportButtonClicked");
    EXPECT_EQ(t.transport->calls.size(), 2);
    waitForTips(p.page, 2);
    EXPECT_EQ(tips(p.page), QStringList({"Export failed", "Export success"}));
    EXPECT_TRUE(t.loggedErrors().contains("DownloadProject failed, ret = 7"));
}

TEST(ProjectTransfer, ATransferThatThrowsEndsAsAFailureAndTheNextRuns)
{
    Page p(named({"A", "B", "C"}), 2);
    p.show();
    Transfers t(p.reader);
    t.transport->throwNext = true;
    p.check(0, true);
    p.check(2, true);
    QMetaObject::invokeMethod(p.page, "onExportButtonClicked");
    EXPECT_EQ(t.transport->calls.size(), 2);
    waitForTips(p.page, 2);
    EXPECT_EQ(tips(p.page), QStringList({"Export failed", "Export success"}));
    // The exception has to be caught on the worker, since one that leaves a thread function ends
    // the program. It is reported like any failure, with code 6.
    EXPECT_TRUE(t.loggedErrors().contains("DownloadProject failed, ret = 6"));
}

TEST(ProjectTransfer, AFailedIndexWriteSkipsTheDownload)
{
    Page p(named({"A", "B", "C"}), 2);
    p.show();
    Transfers t(p.reader);
    // Refuses one write and accepts the following ones. Without its index the first entry must not
    // download, as the reader would deliver whatever project was chosen before.
    p.reader.failWrites("PMEditIndex", qeltest::ReaderCode::ValueRefused, 1);
    p.check(0, true);
    p.check(2, true);
    QMetaObject::invokeMethod(p.page, "onExportButtonClicked");
    EXPECT_EQ(t.transport->calls, QStringList({"download /exports index 3 from 127.0.0.1"}));
    waitForTips(p.page, 2);
    EXPECT_EQ(tips(p.page), QStringList({"Export failed", "Export success"}));
}

TEST(ProjectTransfer, ExportOfOneRowAndImportStartWhereTheLastDialogEnded)
{
    Page p;
    p.show();
    Transfers t(p.reader);
    t.folder = "/one";
    // The button of row 2 exports index 3 without any row being checked.
    p.row(2)->tools->itemExportButton->click();
    EXPECT_EQ(t.transport->calls, QStringList({"download /one index 3 from 127.0.0.1"}));
    t.files = QStringList({"/in/x.lxp", "/in/y.lxp"});
    p.reader.clearLog();
    p.page->form()->importButton->click();
    // The import starts in the folder the export ended with, and afterwards the folder of the
    // chosen files is the one remembered.
    EXPECT_EQ(t.asked.last(), "Import Project /one LXP(*.lxp)");
    // The first call is the export from above, so the comparison starts after it.
    EXPECT_EQ(t.transport->calls.mid(1),
              QStringList({"upload /in/x.lxp to 127.0.0.1", "upload /in/y.lxp to 127.0.0.1"}));
    EXPECT_EQ(p.calls().count("getInt PMQuantity"), 1) << "refreshed once, after the dialog";
    EXPECT_EQ(lastProjectFolder(), "/in");
    waitForTips(p.page, 3);
    EXPECT_EQ(tips(p.page).mid(1), QStringList({"Import success", "Import success"}));
}

TEST(ProjectTransfer, CancelledDialogsDoNothing)
{
    Page p;
    p.show();
    Transfers t(p.reader);
    lastProjectFolder() = "/kept";
    // With an empty folder and no files, the three clicks below are cancelled dialogs. Nothing may
    // be written, transferred or remembered.
    t.folder.clear();
    p.check(0, true);
    QMetaObject::invokeMethod(p.page, "onExportButtonClicked");
    p.row(0)->tools->itemExportButton->click();
    p.page->form()->importButton->click();
    EXPECT_EQ(t.asked.size(), 3);
    EXPECT_TRUE(t.transport->calls.isEmpty());
    EXPECT_TRUE(p.reader.writes().isEmpty());
    EXPECT_EQ(lastProjectFolder(), "/kept");
    EXPECT_TRUE(p.page->findChildren<ProjectOperationWidget*>().isEmpty());
}

TEST(ProjectTransfer, OnlyAGigEReaderIsReached)
{
    Page p;
    p.show();
    Transfers t(p.reader);
    _QEL_DEVICE_INFO_ info = p.reader.info();
    info.tlType = QelCam_TLType_Usb3;
    p.reader.setInfo(info);
    // The page works with the device information found by the last search, so the changed type has
    // to be discovered first.
    p.readers.discover();
    // A file is chosen and the default folder is set, so neither click counts as cancelled and the
    // failure comes from the transport type of the reader.
    t.files = QStringList({"/in/x.lxp"});
    p.page->form()->importButton->click();
    p.row(0)->tools->itemExportButton->click();
    EXPECT_TRUE(t.transport->calls.isEmpty());
    waitForTips(p.page, 2);
    EXPECT_EQ(tips(p.page), QStringList({"Import failed", "Export failed"}));
}

TEST(ProjectTransfer, PasswordAskedOncePerRunAndForgotten)
{
    Page p(named({"A", "B", "C"}), 2);
    p.show();
    Transfers t(p.reader);
    t.transport->askPassword = true;
    int asked = 0;
    ProjectFileDialogs::current().password = [&](QWidget*, const QString& ip, QString& password) {
        ++asked;
        EXPECT_EQ(ip, "127.0.0.1");
        password = "secret";
        return true;
    };
    p.check(0, true);
    p.check(2, true);
    QMetaObject::invokeMethod(p.page, "onExportButtonClicked");
    // One question serves both entries, because the password holds until the run ends and is then
    // forgotten.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(t.transport->calls.size(), 2);
    EXPECT_EQ(t.transport->forgotten, 1);
    // Refused: nothing runs.
    t.transport->passwordGiven = false;
    ProjectFileDialogs::current().password = [&](QWidget*, const QString&, QString&) { return false; };
    QMetaObject::invokeMethod(p.page, "onExportButtonClicked");
    EXPECT_EQ(t.transport->calls.size(), 2);
}

TEST(ProjectTransfer, KeyPassphraseBeforeTheRunPasswordWhenTheKeysAreRefused)
{
    Page p(named({"A", "B", "C"}), 2);
    p.show();
    Transfers t(p.reader);
    // Two questions arise at different times: the passphrase before the worker starts, the
    // password from within a call once the keys are refused.
    t.transport->lockedKey = "/keys/reader_ed25519";
    t.transport->keysRefused = true;
    QStringList asked;
    ProjectFileDialogs::current().passphrase = [&](QWidget*, const QString& key, QString& passphrase) {
        asked << "passphrase " + key;
        passphrase = "phrase";
        return true;
    };
    // Captured by reference, so emptying it later turns the same function into a refusal.
    QString answer = "secret";
    ProjectFileDialogs::current().password = [&](QWidget* parent, const QString& ip, QString& password) {
        asked << "password " + ip;
        EXPECT_TRUE(qobject_cast<ProjectOperationWidget*>(parent)) << "asked while the transfer runs";
        password = answer;
        return !answer.isEmpty();
    };
    p.check(0, true);
    p.check(2, true);
    QMetaObject::invokeMethod(p.page, "onExportButtonClicked");
    // The second entry does not ask again, since the given password is still held during the run.
    EXPECT_EQ(asked, QStringList({"passphrase /keys/reader_ed25519", "password 127.0.0.1"}));
    EXPECT_EQ(t.transport->calls.size(), 2);
    EXPECT_FALSE(t.transport->asker) << "no question outlives the run";
    EXPECT_TRUE(t.transport->passphrase.isEmpty()) << "forgotten after the run";

    // The password declined: the entries fail, the next run asks again.
    asked.clear();
    answer.clear();
    // The same rows are still checked, so two entries run. Each asks for itself, because a refusal
    // leaves nothing to reuse, and neither reaches the list of calls.
    QMetaObject::invokeMethod(p.page, "onExportButtonClicked");
    // Filtered, because this run asks for the passphrase again first.
    EXPECT_EQ(asked.filter("password").size(), 2);
    EXPECT_EQ(t.transport->calls.size(), 2);
    QTRY_COMPARE(tips(p.page).filter("Export failed").size(), 2);

    // The passphrase question cancelled: nothing runs.
    asked.clear();
    ProjectFileDialogs::current().passphrase = [&](QWidget*, const QString&, QString&) { return false; };
    QMetaObject::invokeMethod(p.page, "onExportButtonClicked");
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(t.transport->calls.size(), 2);
}

TEST(ProjectTransfer, PageDeletedWhileThePasswordIsAsked)
{
    Page p;
    p.show();
    Transfers t(p.reader);
    t.transport->keysRefused = true;
    // Deletes the page from inside its own question, while the worker waits in run for an answer
    // that will not come. The abort is what wakes it.
    ProjectFileDialogs::current().password = [&](QWidget*, const QString&, QString&) {
        delete p.page;
        return false;
    };
    p.check(0, true);
    QMetaObject::invokeMethod(p.page, "onExportButtonClicked");
    EXPECT_TRUE(p.page.isNull());
    EXPECT_TRUE(t.transport->aborted);
    EXPECT_TRUE(t.transport->calls.isEmpty());
    // Runs the deletions still queued while the objects of this test exist, as no event loop
    // follows that would do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The device page may delete the page while a transfer runs: the transfer is aborted and joined, nothing is left
// reporting into the deleted dialog.
TEST(ProjectTransfer, PageDeletedMidTransfer)
{
    Page p;
    p.show();
    Transfers t(p.reader);
    // The call stays in the middle of its transfer until an abort, so the page is certain to be
    // deleted while the worker is busy.
    t.transport->hold = true;
    answerNextModal<ProjectOperationWidget>([&](ProjectOperationWidget*) {
        std::unique_lock<std::mutex> lock(t.transport->mutex);
        // Being modal is not enough, as the dialog may be up before the worker has started its
        // call.
        t.transport->changed.wait(lock, [&] { return t.transport->holding; });
        // The abort from the page's destructor takes this mutex on the same thread, so keeping it
        // locked would deadlock.
        lock.unlock();
        delete p.page;
    });
    p.check(0, true);
    QMetaObject::invokeMethod(p.page, "onExportButtonClicked");
    EXPECT_TRUE(p.page.isNull());
    EXPECT_TRUE(t.transport->aborted);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

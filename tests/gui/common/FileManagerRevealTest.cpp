// The tip's result link asks the file manager over the session bus, and opens the folder where none answers;
// the path travels as an argument, never through a shell.
#include "GuiTestSupport.h"

#include "FileManagerReveal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QUrl>
#include <gtest/gtest.h>

using namespace LxViewer;

namespace {

// Plays the file manager on the session bus: the class info sets the D-Bus interface name under
// which its slots are called. The first test checks what arrives here; the second leaves the bus
// name unowned and watches for the folder through UrlCatcher.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
public slots:
    void ShowItems(const QStringList& uris, const QString&)
    {
        // Stored before the signal, so whoever wakes on called() already reads the new list.
        shown = uris;
        emit called();
    }
signals:
    void called();
};

// Receives file URLs in place of the desktop's opener. setUrlHandler() looks up open() by its
// name, so the slot must keep that name and its QUrl argument.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url)
    {
        opened << url;
        emit caught();
    }
signals:
    void caught();
};

bool busAvailable()
{
    return QDBusConnection::sessionBus().isConnected();
}

} // namespace

TEST(FileManagerReveal, AsksTheFileManagerWithTheFileUri)
{
    if (!busAvailable())
        GTEST_SKIP() << "no session bus";
    FakeFileManager fake;
    // A second, named connection makes the request cross the bus as it would between two programs.
    QDBusConnection peer = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("peer"));
    ASSERT_TRUE(
        peer.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fake, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(peer.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");

    QSignalSpy called(&fake, &FakeFileManager::called);
    const QString path = QStringLiteral("/tmp/export dir/$(touch x); name.lxp");
    revealInFileManager(path);
    // wait() counts only signals that arrive while it runs, so the request has to reach the fake
    // after revealInFileManager() has returned.
    ASSERT_TRUE(called.wait(10000));
    EXPECT_EQ(fake.shown, QStringList{QUrl::fromLocalFile(path).toString()});
    EXPECT_TRUE(catcher.opened.isEmpty());

    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // The next test asserts that this name is free.
    peer.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    peer.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("peer"));
}

TEST(FileManagerReveal, OpensTheFolderWhenNoFileManagerAnswers)
{
    if (!busAvailable())
        GTEST_SKIP() << "no session bus";
    ASSERT_FALSE(
        QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.FileManager1")));
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QSignalSpy caught(&catcher, &UrlCatcher::caught);
    revealInFileManager(QStringLiteral("/tmp/export/result.csv"));
    ASSERT_TRUE(caught.wait(10000));
    // The folder is opened, not result.csv in it, and exactly once.
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/export"))});
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

#include "FileManagerRevealTest.moc"

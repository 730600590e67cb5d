/*
 * Shows a file in the desktop's file manager through the session bus, and opens its folder instead
 * when there is no bus or the call fails.
 */
#include "FileManagerReveal.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace LxViewer {

namespace {

void openFolderOf(const QString& filePath)
{
    // The folder is opened without the file being selected.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()));
}

} // namespace

void revealInFileManager(const QString& filePath)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolderOf(filePath);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath()).toString()} << QString();
    // Asked without waiting, so a slow or absent file manager never holds up the GUI thread.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    // The path is captured by value because the reply comes after revealInFileManager has
    // returned.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [filePath](QDBusPendingCallWatcher* w) {
        if (w->isError())
            openFolderOf(filePath);
        // Deletion is deferred because the watcher is still emitting this signal.
        w->deleteLater();
    });
}

} // namespace LxViewer

/*
 * Runs upgrades through the interactive shell and judges them by words in its output. The public
 * calls pack a command into a request and hand it to submit, while the private methods hold the
 * dialogue with the shell: settle it, write a line, read until a marker appears. The private
 * methods take no session lock themselves.
 */
#include "internal/QelQsshPrivate.h"
#include "internal/ShellText.h"

#include <QThread>

bool QelQssh::upgradeMcu(const QByteArray& command)
{
    auto request = std::make_shared<QsshRequest>(QsshRequest::Upgrade);
    request->data = command;
    return d->submit(request, QEventLoop::AllEvents);
}

bool QelQssh::upgradeRV1106()
{
    return upgradeMcu("upgrade rv1106");
}

bool QelQsshPrivate::upgradeMcuPrivate(const QByteArray& command)
{
    if (!sessionConnected() || !shell)
        return false;
    // The outcome is searched for as plain text, so the shell's greeting has to be out of the way
    // first.
    settleShell();
    setBlocking(true, 1000);
    QByteArray line = command + "\n";
    libssh2_channel_write(shell, line.constData(), line.size());
    QByteArray output;
    const bool ok = readShellUntil(output, 170000, 1024, [](const QByteArray& out) {
        return out.contains("successful") || out.contains("not found");
    });
    setBlocking(false);
    return ok;
}

bool QelQsshPrivate::upgradeRv1106Private()
{
    LIBSSH2_CHANNEL* channel = shell;
    if (!sessionConnected() || !channel)
        return false;
    settleShell();
    setBlocking(true, 1000);
    auto write = [channel](const QByteArray& line) { libssh2_channel_write(channel, line.constData(), line.size()); };

    write("mkdir /userdata/update_ota -p\n");
    QThread::msleep(200);
    write("tar -xvf /userdata/update_ota.tar -C /userdata/update_ota/\n");
    // The extraction has ended when, after the archive listing names the update script, the shell shows its
    // prompt again: the unfinished last line of the output, and not any earlier text, holds "root".
    QByteArray output;
    readShellUntil(output, 10000, 1024, [](const QByteArray& out) {
        // The echoed tar command does not contain this name, so a match comes from the listing.
        const int listed = out.indexOf("RK_OTA_update.sh");
        return listed >= 0 && qssh::lastLineContains(out.mid(listed), "root");
    });

    write("chmod +x /userdata/update_ota/RK_OTA_update.sh\n");
    QThread::msleep(200);
    write("/userdata/update_ota/RK_OTA_update.sh\n");
    // A separate buffer keeps words from the archive listing already read out of the verdict.
    QByteArray result;
    readShellUntil(result, 30000, 1024,
                   [](const QByteArray& out) { return out.contains("failed") || out.contains("Succeed to upgrade"); });
    // Both words can arrive in one read; "failed" then wins. Neither of them also gives false.
    const bool ok = !result.contains("failed") && result.contains("Succeed to upgrade");

    // Sent after a failed upgrade too. The verdict is already fixed, as the reboot ends this
    // shell.
    write("rm -rf /userdata/update_ota /userdata/update_ota.tar\n");
    QThread::msleep(500);
    write("reboot\n");
    QThread::msleep(500);
    setBlocking(false);
    return ok;
}

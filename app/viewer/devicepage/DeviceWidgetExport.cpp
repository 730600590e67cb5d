// The device page's result export: the table written to a CSV file on a worker thread behind a busy tip.
#include "devicepage/DeviceWidget.h"
#include "devicepage/ResultTableModel.h"

#include "devicepage/ResultCsv.h"
#include "devices/RunTaskWithTip.h"

#include <lxviewercore/ILogger.h>
#include <lxviewercore/Singleton.h>

#include <QCoreApplication>
#include <QFile>
#include <qelgui/SaveFileDialog.h>

namespace {

// Shared by every device page for the whole run.
QString& rememberedExportPath()
{
    static QString path;
    return path;
}

} // namespace

QString DeviceWidget::chooseExportFile(const QString& start)
{
    return qelgui::getSaveFileName(this, tr("Save"), start, tr("CSV (*.csv)"));
}

void DeviceWidget::writeResultCsv(QIODevice& out)
{
    ::writeResultCsv(out, snapshotResultTable(*m_resultModel));
}

void DeviceWidget::onExportButtonClicked()
{
    QString& remembered = rememberedExportPath();
    if (remembered.isEmpty())
        remembered = QCoreApplication::applicationDirPath() + QStringLiteral("/result.csv");
    const QString path = chooseExportFile(remembered);
    if (path.isEmpty())
        return;
    remembered = path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        showTip(QStringLiteral(":/resources/icons/status/error.png"), tr("Open file failed!"));
        return;
    }
    // The rows as they are now: frames keep coming in while the worker writes.
    const ResultTableSnapshot table = snapshotResultTable(*m_resultModel);
    QFile* target = &file;
    const int written = runTaskWithTip(
        window(), [target, &table] { return ::writeResultCsv(*target, table) && target->flush() ? 0 : -1; },
        tr("Exporting..."));
    file.close();
    if (written != 0 || file.error() != QFileDevice::NoError) {
        LxViewer::Singleton<LxViewer::ILogger>::getInstance()->error(
            tr("Writing the results to %1 failed: %2").arg(path, file.errorString()), true);
        showTip(QStringLiteral(":/resources/icons/status/error.png"), tr("Write file failed!"));
        return;
    }
    showTip(QStringLiteral(":/resources/icons/status/right.png"), tr("Result saved."), tr("View"), path);
}

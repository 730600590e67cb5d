#pragma once

#include "outside/projecttransfer/LxProjectManagementTool.h"

#include <LxCommonGUI/LxBaseWidget.h>
#include <lxviewercore/IDevice.h>

#include <QFutureWatcher>
#include <QMap>

#include <atomic>

class QLabel;
class QProgressBar;

// The modal progress of a project export (mode 1: project index -> folder) or import (mode 0: n -> file): runs
// the entries one after the other on a pool thread through the project transfer and closes when the last is done.
class ProjectOperationWidget : public LxViewer::LxBaseWidget, public IProjectManagementNotify {
    Q_OBJECT
public:
    ProjectOperationWidget(Device* device, const QString& title, QWidget* parent);
    // Waits for the transfer thread: the entries left are skipped, the one running ends in its time bound.
    ~ProjectOperationWidget() override;

    void setMode(int mode);
    void startTransfer(const QMap<int, QString>& entries);
    QProgressBar* progressBar() const { return m_progress; }
    bool isRunning() const { return m_watcher.isRunning(); }

    void progressChanged(int value) override;
    void receivedFinish(int result) override;
    void transferProgressChanged(int value) override;

signals:
    void finished(const QString& text, bool status);

public slots:
    void setTipText(const QString& text);
    void showResultTip(const QString& text, bool status);

private:
    void runTransfer();

    QLabel* m_status;
    QProgressBar* m_progress;
    QWidget* m_contents;
    LxProjectManagementTool* m_tool;
    Device* m_device;
    QMap<int, QString> m_entries;
    QFutureWatcher<void> m_watcher;
    int m_mode = 1;
    std::atomic<bool> m_stopping{false};
};

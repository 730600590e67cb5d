#pragma once

#include "FtpSettings.h"
#include "ImageFolderMaintenance.h"

#include <qelplatform/ResultHandOver.h>

#include <QDateTime>
#include <QFutureWatcher>
#include <QMainWindow>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

class QButtonGroup;
class QMenu;
class QRegularExpressionValidator;
class QTimer;
class QTranslator;

namespace Ui {
class MainWindow;
}

// The window of Ftp Host Tool: the FTP server's settings, start and stop, the tray icon, the language, and the
// upkeep of the image folders the server fills.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    void setLanguageByArgument(const QString& argument);

    // Seams for tests: the clock of the day folders and clearing runs, and the creation time of files.
    void setClock(std::function<QDateTime()> clock);
    void setCreationTime(ftphost::CreationTime creationTime);
    // How the window ends the program (QCoreApplication::exit by default).
    void setExitHandler(std::function<void(int)> exit);
    bool isRunning() const { return m_running; }
    QString currentPath() const { return m_currentPath; }

    // Folder, language and settings files of the tool.
    static QString configFolder();
    static QString serverConfigPath();
    static QString languageIniPath();
    static QString diagnosticFilePath();

signals:
    // A clearing run has ended; its report was written to the debug output.
    void clearingFinished(const ftphost::ClearingReport& report);
    // The server was opened again after a day change (result of openFtpServer).
    void serverReopened(int result);

public slots:
    void on_activatedTrayIcon(QSystemTrayIcon::ActivationReason reason);
    void on_openWindowAction();
    void on_exitAction();
    void dateSave();
    void clearImage();
    void createFolder();
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();
    void on_pushButton_4_clicked();
    void on_checkBox_clicked(bool checked);
    void on_comboBox_currentIndexChanged(int index);
    void on_rBtn_notEnable_clicked(bool checked);
    void on_rBtn_enable_clicked(bool checked);
    void on_rBtn_dateEnable_clicked(bool checked);
    void on_rBtn_dateNotEnable_clicked(bool checked);
    void on_raBtn_byTimeClearImage_clicked(bool checked);
    void on_raBtn_byNumClearImage_clicked(bool checked);
    void on_widget_autoClearImage_checkedChanged(bool checked);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void initTimers();
    void lockSettings();
    void unlockSettings();
    bool checkPortAvailability(const QByteArray& ip, const QByteArray& port);
    void autoStartRead();
    void loadServerConfig();
    void saveServerConfig();
    void writeLanguage();
    void selectStoredAddress(const QString& ip);
    void fillServerFields(const ftphost::FtpServerSettings& settings);
    void applyLoadedClearSettings(const QString& clearImage, const QString& imageSaveTime,
                                  const QString& autoClearImage);
    void reopenAfterDayChange();
    void showServerProblem(bool problem);
    QString today() const;

    Ui::MainWindow* ui;
    QRegularExpressionValidator* m_textValidator = nullptr;
    QButtonGroup* m_autoRunGroup = nullptr;
    QButtonGroup* m_dateSaveGroup = nullptr;
    QButtonGroup* m_clearModeGroup = nullptr;
    QSystemTrayIcon* m_trayIcon = nullptr;
    QMenu* m_trayMenu = nullptr;
    QAction* m_openWindowAction = nullptr;
    QAction* m_exitAction = nullptr;
    bool m_running = false;
    QTranslator* m_translator = nullptr;
    QString m_currentPath;
    std::unique_ptr<QTimer> m_dateSaveTimer;
    std::unique_ptr<QTimer> m_clearImageTimer;
    std::unique_ptr<QTimer> m_createFolderTimer;

    // A day change closes the server and opens it again a second later; a failed open is tried again at every
    // tick while the server should run.
    std::unique_ptr<QTimer> m_reopenTimer;
    bool m_serverDown = false;

    QFutureWatcher<void> m_clearing;
    // The run's report; the window waits for the run before it goes.
    qelplatform::ResultHandOver<ftphost::ClearingReport> m_clearingReport;
    std::function<QDateTime()> m_clock;
    ftphost::CreationTime m_creationTime;
    std::function<void(int)> m_exit;
};

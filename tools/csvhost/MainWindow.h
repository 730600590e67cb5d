#pragma once

#include "CsvClientConfig.h"
#include "CsvFileWriter.h"
#include "CsvStreamAssembler.h"
#include "PeerPolicy.h"

#include <QelTcpServer.h>

#include <QDate>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QSystemTrayIcon>

#include <chrono>
#include <functional>
#include <set>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class QAction;
class QMenu;
class QTimer;
class QStandardItemModel;
class QTranslator;

namespace Ui {
class MainWindow;
}

namespace lxtool {
class LogViewFeed;
}

// The window of Csv Host Tool: a TCP server that collects the records readers push and appends them to one CSV file
// per reader, the table of registered readers, the log view, the tray icon and the language.
//
// The server calls the listener operations on its network threads, one per connection. Each connection has its
// own stream of undecoded bytes; a csvInfo registers its reader on that thread before any later csvData of it is
// written, so rows always meet their reader's record. Widgets are reached only by queued signals. The registry is
// held under clientMutex only for moments: files are written outside it, so a slow disk or a deep folder of one
// reader never holds up the others, the window or a stop. The log view and the client table take what the
// connections bring in batches, so that the window answers however fast readers come and go.
class MainWindow : public QMainWindow,
                   public QelBase::IQelTcpServerListener,
                   public QelBase::IQelTcpServerRefusalListener {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    void setLanguageByArgument(const QString& argument);

    // Seams for tests and screenshots, set before the server starts: the port (1355), the date of dated file
    // names, and how the window ends the program (QCoreApplication::exit by default).
    void setServerPort(int port) { m_serverPort = port; }
    void setClock(std::function<QDate()> clock) { m_clock = std::move(clock); }
    void setExitHandler(std::function<void(int)> exit) { m_exit = std::move(exit); }
    // How long a connection may take to complete an element (kElementTimeoutMs), and how long one that sent no rows
    // may stay silent before it gives its place to a newcomer from an address that holds no more places.
    void setElementTimeout(std::chrono::milliseconds timeout);
    // The clock of those times (std::chrono::steady_clock by default); called on the server's threads as well.
    using TimeSource = std::function<std::chrono::steady_clock::time_point()>;
    void setTimeSource(TimeSource now) { m_now = std::move(now); }

    bool isRunning();
    QList<CsvClientConfig> registeredClients();
    int connectedClients();
    // Shows at once the log lines that wait for the view's next batch, and the client table as it stands: for tests
    // and screenshots, which look at the window as the lines that came so far make it.
    void showWaitingLines();

    // IQelTcpServerListener, on the server's threads.
    void OnClientConnect(QelBase::QelTcpServer* server, int clientId, const char* ip, int port) override;
    void OnClientClose(QelBase::QelTcpServer* server, int clientId, const char* ip, int port) override;
    void OnClientRecv(QelBase::QelTcpServer* server, int clientId, const char* data, int len) override;
    // IQelTcpServerRefusalListener, on the server's listening thread.
    void OnClientRefused(QelBase::QelTcpServer* server, const char* ip, int port,
                         QelBase::QelTcpRefusal reason) override;

signals:
    // A reader registered (its serial number): the log line and the rebuild of the client table.
    void parseDeviceInformation(int clientid, QString data);
    // A finished log-view line from a network thread.
    void apppendTextBrowser(QString warning);
    // The registry lost a client: the client table is rebuilt.
    void clientsChanged();
    // A reader's folder was refused (the finished log-view line): logged, kept in the status bar, marked in the
    // client table.
    void folderRefused(QString line);

public slots:
    void on_activatedTrayIcon(QSystemTrayIcon::ActivationReason reason);
    void on_openWindowAction();
    void on_exitAction();
    void on_pushButton_clicked();
    void on_comboBox_activated(int index);
    void on_pushButton_2_clicked();
    void on_auto_checkBox_clicked(bool checked);
    void onParseDeviceInformation(int clientId, QString data);
    void onApppendTextBrowser(QString line);
    void onFolderRefused(QString line);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void initAdapterList();
    void updateClientTable();
    // The client table is rebuilt with the next batch of the log view's lines, once however often it is asked.
    void scheduleClientTable();
    // A line of the user's own doing (a start, a stop): shown at once, after those waiting.
    void showLineNow(const QString& line);
    bool checkPortAvailability(const std::string& host, std::string port);
    void autoStartRead();
    void fillHeaderNames();
    void setClientTableHeadings();
    // False when the port test found the port in use (the user was told); true after any attempt to create it.
    bool startServer();
    // Forgets every client and closes the server. The registry is cleared under clientMutex first, so a handler
    // still running finds nothing and returns; the close then waits for such handlers outside the lock.
    void stopServer();
    void showState(bool running);

    // Registers the reader of a csvInfo, while its connection is still known; returns the record, by which the rows
    // after it are written.
    CsvClientConfig registerClient(QelBase::QelTcpServer* server, int clientId, const QString& text);
    // Writes the rows of a reader by its record, unless the server stopped meanwhile. Without rows it does nothing,
    // unless a result began to arrive (`resultBegan`): its file is made then, empty until the result is whole.
    void onSaveCsv(QelBase::QelTcpServer* server, int clientId, const CsvClientConfig& record,
                   const QList<CsvRecord>& records, bool resultBegan = false);
    // Under clientMutex: forgets a client and its record; `announce` queues the "Client disconnects." line.
    void removeClient(int clientId, bool announce);
    // Under clientMutex: a client gives its place away. It leaves the registry, but its stream stays, with its
    // record, until the server has read what its socket held and reports the close.
    void letGo(int clientId);
    CsvClientConfig recordOf(int clientId) const;
    // Under clientMutex, with every place taken: the client that gives its place to a newcomer from `newcomer`
    // (0: none may), one of those `open` (the server's open connections; none given: every client). A connection
    // silent for the element time-out counts as idle.
    int placeToGive(const QString& newcomer, const std::optional<std::set<int>>& open) const;
    // Under clientMutex: the places held (from `address` alone, unless null) by clients `open`, as above.
    int placesHeld(const std::optional<std::set<int>>& open, const QString& address = QString()) const;
    // Closes the connections whose element is overdue (GUI thread, by idleTimer).
    void closeOverdueClients();
    // Whether the writer may make `base` when it is missing: only the tool's own folders.
    bool mayMakeBase(const QString& base) const;
    // Under clientMutex: why the folder a reader asked for is not used (empty: it is).
    QString refusalText(const csvhost::CsvTarget& target, const QString& folder) const;
    // The folder (or the file) of a target as a line or the client table shows it: the base, the user's, whole; the
    // levels and the name below it, the reader's, through the cutter.
    static QString shownFolder(const csvhost::CsvTarget& target);
    static QString shownFile(const csvhost::CsvTarget& target);
    static QString logLine(const QString& message);
    static QString logLine(const QString& message, const QString& serialNumber);

    Ui::MainWindow* ui;
    std::unique_ptr<lxtool::LogViewFeed> logFeed;
    QTimer* tableTimer = nullptr;
    QStandardItemModel* clientModel = nullptr;
    QList<CsvClientConfig> clientConfigs;
    // Recursive: a holder may take it again (the close handler forgets a client under it). A standard mutex, so
    // that the thread checker sees it.
    std::recursive_mutex clientMutex;
    QTranslator* translator = nullptr;
    QSystemTrayIcon* trayIcon = nullptr;
    QMenu* trayMenu = nullptr;
    QAction* openWindowAction = nullptr;
    QAction* quitAction = nullptr;
    QelBase::QelTcpServer* tcpServer = nullptr;
    QList<int> clientIds;
    QMap<int, QString> clientIps;
    // A client's undecoded bytes, and since when it owes a complete element (none owed while it is between
    // elements; see kElementTimeoutMs).
    struct ClientStream {
        explicit ClientStream(std::chrono::steady_clock::time_point connected)
            : owedSince(connected), lastHeard(connected)
        {
        }
        csvhost::CsvStreamAssembler assembler;
        bool owesElement = true;
        std::chrono::steady_clock::time_point owedSince;
        std::chrono::steady_clock::time_point lastHeard;
        // It completed elements while it owed one: it stays in the middle of elements rather than completing none.
        bool completedWhileOwing = false;
        bool delivered = false; // rows of it came
        // It gave its place away and holds none: what its socket held is still written, by `record`.
        bool leaving = false;
        CsvClientConfig record;
    };
    std::map<int, ClientStream> clientStreams;
    // Clients whose folder was found to lead outside the root, already said in the log (until they register again).
    std::set<int> outsideReported;
    QMap<QString, QString> headerNames;
    // The key of each heading of every language, and with the headings in use what the CSV writers go by.
    QMap<QString, QString> headingKeys;
    csvhost::CsvHeadings csvHeadings{{}};
    // The header rows of the files written, so that a file's end is read only when someone else wrote it.
    csvhost::CsvHeaderLedger headerLedger;

    // Under clientMutex: where files may go, fixed at each start.
    QString m_csvRoot;
    QString m_fallbackFolder;
    bool m_makeRoot = false;

    QTimer* idleTimer = nullptr;
    std::chrono::milliseconds m_elementTimeout{csvhost::kElementTimeoutMs};
    TimeSource m_now = [] { return std::chrono::steady_clock::now(); };

    int m_serverPort = 1355;
    std::function<QDate()> m_clock;
    std::function<void(int)> m_exit;
};

#pragma once

#include <lxviewercore/IDevice.h>

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

struct ProjectRowWidgets;
namespace Ui {
class ProjectManagerWidgetClass;
}

// Asks the SSH password of the reader at `deviceIp` in a masked field (memory only).
bool askTransferPassword(QWidget* parent, const QString& deviceIp, QString& password);
// Asks the passphrase of the SSH key file `keyFile` in a masked field (memory only).
bool askKeyPassphrase(QWidget* parent, const QString& keyFile, QString& passphrase);

// The folder and file questions of the project page, replaceable so that tests answer them.
struct ProjectFileDialogs {
    std::function<QString(QWidget* parent, const QString& caption, const QString& start)> existingDirectory;
    std::function<QStringList(QWidget* parent, const QString& caption, const QString& start, const QString& filter)>
        openFileNames;
    // The reader's SSH password for one run, masked; false when the user cancels.
    std::function<bool(QWidget* parent, const QString& deviceIp, QString& password)> password;
    // The passphrase of the SSH key file for one run, masked; false when the user cancels.
    std::function<bool(QWidget* parent, const QString& keyFile, QString& passphrase)> passphrase;
    // The standard dialogs; a test installs its own and puts these back.
    static ProjectFileDialogs standard();
    static ProjectFileDialogs& current();
};

// The project page of one reader: its projects in a table (name, in use, modify time, switch, the command
// switching settings, export, copy and delete), with search, selection and the project commands. Row r shows
// project r + 1; every per-project access first writes "PMEditIndex".
class ProjectManagerWidget : public QWidget {
    Q_OBJECT
public:
    explicit ProjectManagerWidget(QWidget* parent = nullptr);
    ~ProjectManagerWidget() override;

    void setIDevice(Device* device);
    Device* device() const { return m_device; }
    void retranslate();
    // 1 grabbing, 0 stopped: switching, the command switching cells, New and Import are locked while grabbing.
    void setGrabbing(int grabbing);
    int grabbing() const { return m_grabbing; }
    // Rebuilds the table from the reader.
    void refreshProjects();
    void updateSelectionSummary();
    int currentRow() const { return m_currentRow; }
    int selectedCount() const { return m_selectedCount; }
    const QList<ProjectRowWidgets*>& rowWidgets() const { return m_rowWidgets; }
    Ui::ProjectManagerWidgetClass* form() const { return ui; }

    static ProjectRowWidgets* createRowWidgets(QWidget* parent);
    static void releaseRowWidgets(ProjectRowWidgets* record);

    // Started and stopped by the device page (1500 ms); never stopped by the page itself.
    QTimer paramUpdateTimer;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void onParamUpdateTimeout();
    void onRefreshButtonClicked();
    void onNewButtonClicked();
    void onImportButtonClicked();
    void onSelectedChanged();
    void onProjectNameChanged(const QString& text);
    void onSwitchButtonClicked();
    void onCmdSwitchCfgIndexChanged();
    void OnCmdFormatIndexChanged();
    void onCommunicationCharacterChanged(const QString& text);
    void onReturnValueChanged(const QString& text);
    void onSearchTextChanged(const QString& text);
    void onSelectedAllChanged();
    void onExportButtonClicked();
    void onDeleteButtonClicked();
    void onItemExportButtonClicked();
    void onItemCopyButtonClicked();
    void onItemDeleteButtonClikced();

private:
    static QList<QObject*> rowSenders(const ProjectRowWidgets* w); // the widgets whose signals the page takes
    void resetRow(ProjectRowWidgets* w);
    void fillRow(int row, ProjectRowWidgets* widgets);
    // The row's fixed texts in the current language (a new row, a language change).
    void translateRow(ProjectRowWidgets* widgets);
    void connectRow(ProjectRowWidgets* widgets);
    void markInUse(int previous, int next);
    void applySearch(const QString& text, bool fromUser);
    QStringList cellTexts(const ProjectRowWidgets* widgets) const;
    bool rowShown(int row) const;
    void commandTextChanged(const QString& feature, const QString& text);
    bool selectEditIndex(int row);
    // The questions; each returns only while the page still exists (false when it went meanwhile).
    enum class SaveFirst { Stop, GoOn, GoOnSaved };
    SaveFirst askSaveFirst(const QString& saveText, const QString& goText);
    bool askConfirm(const QString& text, int level);
    void startProjectOperation(const QString& title, int mode, const QMap<int, QString>& entries);
    int senderRow() const;

    Device* m_device = nullptr;
    QList<ProjectRowWidgets*> m_rowWidgets;
    int m_selectedCount = 0;
    int m_currentRow = -2;
    int m_grabbing = 0;
    Ui::ProjectManagerWidgetClass* ui;
};

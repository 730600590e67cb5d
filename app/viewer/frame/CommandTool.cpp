/*
 * Creates the command actions and turns the PDF files of two help folders into further actions
 * that open them. The scan stores each file's path in its action's dynamic property "filePath",
 * and the shared slot finds the path again through sender(). Since no action has a Qt parent, the
 * destructor has to delete each one itself.
 */
#include "frame/CommandTool.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

CommandTool* CommandTool::getInstance()
{
    // Built on the first call, which must come after the application object exists, because the
    // help folders are looked up beside the program. The texts start in the language installed at
    // that moment.
    static CommandTool instance;
    return &instance;
}

CommandTool::CommandTool(QObject* parent) : CommandTool(QCoreApplication::applicationDirPath(), parent)
{
}

CommandTool::CommandTool(const QString& programFolder, QObject* parent)
    : QObject(parent), commonAction(new QAction(tr("Common"))), saveImageAction(new QAction(tr("Save Image"))),
      toolsAction(new QAction(tr("Tools"))), loggerAction(new QAction(tr("Log"))),
      passwordAction(new QAction(tr("Password"))), helpAction(new QAction(tr("Help"))),
      aboutAction(new QAction(tr("About"))), batchUpdateAction(new QAction(tr("BatchUpgradeTool"))),
      managerToolAction(new QAction(tr("ManagerTool"))), csvServerAction(new QAction(tr("CSV Sever"))),
      ftpServerAction(new QAction(tr("FTP Server"))), systemMonitorAction(new QAction(tr("System Monitor"))),
      jumpToAction(new QAction(tr("Jump To Tab"))), allAttributeAction(new QAction(tr("All Attribute")))
{
    scanHelpFolder(programFolder + QStringLiteral("/help/english"), englishHelpActions);
    scanHelpFolder(programFolder + QStringLiteral("/help/chinese"), chineseHelpActions);
}

CommandTool::~CommandTool()
{
    // A new command needs an entry here as well as in the constructor and in retranslate();
    // otherwise its action is leaked or keeps its old language.
    for (QAction* action : {commonAction, saveImageAction, toolsAction, loggerAction, passwordAction, helpAction,
                            aboutAction, batchUpdateAction, managerToolAction, csvServerAction, ftpServerAction,
                            systemMonitorAction, jumpToAction, allAttributeAction})
        delete action;
    qDeleteAll(englishHelpActions);
    englishHelpActions.clear();
    qDeleteAll(chineseHelpActions);
    chineseHelpActions.clear();
}

void CommandTool::scanHelpFolder(const QString& folder, QVector<QAction*>& actions)
{
    const QDir dir(folder);
    // A missing folder simply leaves the list empty.
    if (!dir.exists())
        return;
    const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        // The suffix is what follows the last dot, in either case, so "Guide.v2.PDF" is taken,
        // while a subfolder named "old.pdf" is not.
        if (!entry.isFile() || entry.suffix().toLower() != QLatin1String("pdf"))
            continue;
        auto* action = new QAction(entry.fileName());
        action->setProperty("filePath", folder + QLatin1Char('/') + entry.fileName());
        actions.append(action);
        connect(action, &QAction::triggered, this, &CommandTool::onOpenHelpDocumentFileActionClicked);
    }
}

// The source texts are the translation keys and must match those in the constructor. Help actions
// are left out because they show file names.
void CommandTool::retranslate()
{
    commonAction->setText(tr("Common"));
    saveImageAction->setText(tr("Save Image"));
    toolsAction->setText(tr("Tools"));
    loggerAction->setText(tr("Log"));
    passwordAction->setText(tr("Password"));
    helpAction->setText(tr("Help"));
    aboutAction->setText(tr("About"));
    batchUpdateAction->setText(tr("BatchUpgradeTool"));
    managerToolAction->setText(tr("ManagerTool"));
    csvServerAction->setText(tr("CSV Sever"));
    ftpServerAction->setText(tr("FTP Server"));
    systemMonitorAction->setText(tr("System Monitor"));
    jumpToAction->setText(tr("Jump To Tab"));
    allAttributeAction->setText(tr("All Attribute"));
}

void CommandTool::onOpenHelpDocumentFileActionClicked()
{
    // sender() is null when the slot is called directly instead of through a signal, and then
    // there is no path to open.
    const QObject* source = sender();
    if (!source)
        return;
    // The desktop's opener, never a shell: a document's name is taken as a name, whatever characters it holds.
    QDesktopServices::openUrl(QUrl::fromLocalFile(source->property("filePath").toString()));
}

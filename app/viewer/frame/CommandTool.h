#pragma once

#include <QObject>
#include <QVector>

class QAction;

// The process-wide holder of the main program's command actions: one fixed action per command for the whole run
// (the main window connects them once and puts them into the menus it builds), plus one action per help document
// found beside the program. It owns every action; none has a Qt parent.
class CommandTool : public QObject {
    Q_OBJECT
public:
    static CommandTool* getInstance();

    // Re-applies the fourteen command texts in the language now installed.
    void retranslate();

    QAction* commonAction;
    QAction* saveImageAction;
    QAction* toolsAction;
    QAction* loggerAction;
    QAction* passwordAction;
    QAction* helpAction;
    QAction* aboutAction;
    QAction* batchUpdateAction;
    QAction* managerToolAction;
    QAction* csvServerAction;
    QAction* ftpServerAction;
    QAction* systemMonitorAction;
    QAction* jumpToAction;
    QAction* allAttributeAction;

    // The PDF documents directly inside help/english and help/chinese beside the program, in listing order.
    QVector<QAction*> englishHelpActions;
    QVector<QAction*> chineseHelpActions;

    explicit CommandTool(QObject* parent = nullptr);
    // As above, with the help folders below `programFolder` instead of the application's folder.
    CommandTool(const QString& programFolder, QObject* parent);
    ~CommandTool() override;

public slots:
    // Opens the document of the help action that sent the signal with the desktop's viewer for its type.
    void onOpenHelpDocumentFileActionClicked();

private:
    void scanHelpFolder(const QString& folder, QVector<QAction*>& actions);
};

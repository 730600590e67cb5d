#pragma once

#include "RowsTestSupport.h"

#include <paramrows/ParamPageWidgetItem.h>

#include <lxviewercore/IParameterManager.h>

#include <QFile>
#include <QTranslator>
#include <QWidget>

namespace configtest {

using rowstest::manager;
using rowstest::OpenReader;

inline LxViewer::IParameterManager* parameters()
{
    return LxViewer::Singleton<LxViewer::IParameterManager>::getInstance();
}

// The feature row of `feature` below `parent`, null when there is none.
inline ParamPageWidgetItem* rowOf(QWidget* parent, const QString& feature)
{
    for (ParamPageWidgetItem* row : parent->findChildren<ParamPageWidgetItem*>())
        if (row->featureName() == feature)
            return row;
    return nullptr;
}

// The labels of a block's rows, in layout order.
inline QStringList rowLabels(QWidget* block)
{
    QStringList labels;
    for (ParamPageWidgetItem* row : block->findChildren<ParamPageWidgetItem*>(QString(), Qt::FindDirectChildrenOnly))
        labels << row->displayName();
    return labels;
}

// The program's own translation of `language` ("zh_CN", ...) as the build wrote it, installed for the scope.
struct ProgramLanguage {
    QTranslator translator;
    bool loaded = false;
    explicit ProgramLanguage(const char* language)
    {
        const QString file = qEnvironmentVariable("QEL_BIN_DIR") + QStringLiteral("/translations/VykLxViewer_") +
                             QLatin1String(language) + QStringLiteral(".qm");
        loaded = translator.load(file) && QApplication::installTranslator(&translator);
    }
    ~ProgramLanguage() { QApplication::removeTranslator(&translator); }
};

} // namespace configtest

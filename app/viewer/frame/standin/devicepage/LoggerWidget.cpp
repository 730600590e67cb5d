/*
 * Appends each message from the core logger's loggerUpdate signal to a read-only text view,
 * whatever its LoggerType, and sets its title again when the language changes.
 */
#include "devicepage/LoggerWidget.h"

#include <lxviewercore/ILogger.h>

#include <QPlainTextEdit>

LoggerWidget::LoggerWidget(QWidget* parent) : LxViewer::LxBaseWidget(parent), m_lines(new QPlainTextEdit(this))
{
    m_lines->setReadOnly(true);
    setContentsWidget(m_lines);
    resize(700, 400);
    retranslate();
    connect(LxViewer::Singleton<LxViewer::ILogger>::getInstance(), &LxViewer::ILogger::loggerUpdate, this,
            [this](LxViewer::LoggerType, const QString& message) { m_lines->appendPlainText(message); });
}

void LoggerWidget::retranslate()
{
    setTitle(tr("Log"));
}

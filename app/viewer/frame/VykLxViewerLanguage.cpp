// Language switching of the main window.
#include "frame/VykLxViewer.h"

#include "devicepage/DeviceWidget.h"
#include "devicepage/LoggerWidget.h"
#include "devices/DeviceManagerWidget.h"
#include "frame/CCrashHandler.h"
#include "frame/CommandTool.h"
#include "frame/DeviceTabBar.h"
#include "frame/LanguageFiles.h"

#include <lxviewercore/IConfigurationManager.h>

#include <QPushButton>

void VykLxViewer::onLanguageChangedTrigger(QVariantMap data)
{
    const int language = data.value(QStringLiteral("LanguageType")).toInt();
    // The new file is loaded before the old translation goes; a file that does not load leaves the texts as
    // they are.
    if (installTranslation(language))
        retranslate();
    CCrashHandler::setLanguage(language);
    LxViewer::Singleton<LxViewer::IConfigurationManager>::getInstance()->setConfigurationValue(
        QStringLiteral("Language"), QString::number(language), false);
}

void VykLxViewer::retranslate()
{
    commandTool->retranslate();
    deviceManagerButton->setText(tr("Device Manager"));
    if (deviceManagerWidget)
        deviceManagerWidget->retranslate();
    for (DeviceWidget* page : deviceManagerWidget->deviceWidgetMap)
        page->retranslate();
    for (int i = 0; i < deviceTabBar->count(); ++i)
        if (QWidget* close = deviceTabBar->tabButton(i, QTabBar::RightSide))
            close->setToolTip(tr("Close Device"));
    if (loggerWidget)
        loggerWidget->retranslate();
}

#pragma once

// What the data-processing page's widget tests share: a hand for the modal message boxes and dialogs, the title bar's
// close button of the page's dialogs, the core's events and logger.

#include "qeltest/MessageBoxAnswer.h"

#include <LxCommonGUI/LxBaseWidget.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/ILogger.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace dptest {

inline LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

inline void post(const QString& name, Device* device)
{
    QVariantMap data;
    data.insert(QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(device));
    LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->post(name, data);
}

using qeltest::BoxSeen;

// Answers the next modal LxMessageBox by a click on its button of that object name, recording what it showed.
inline std::shared_ptr<BoxSeen> answerNextBox(const QString& button = QStringLiteral("confirmButton"))
{
    return qeltest::answerMessageBox(button);
}

// The title bar's close button of one of the suite's frameless dialogs.
inline QPushButton* titleCloseButton(LxViewer::LxBaseWidget& dialog)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->toolTip() == QLatin1String("Close") && button->isVisibleTo(&dialog))
            return button;
    return nullptr;
}

// Runs `body` once `dialog` is shown modally, from inside its loop.
template <typename Dialog, typename Body> void whenShown(Dialog* dialog, Body body)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QPointer<Dialog> guard(dialog);
    QObject::connect(timer, &QTimer::timeout, [timer, guard, body] {
        if (guard && !guard->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        if (guard)
            body();
    });
    timer->start();
}

// The messages the core's logger showed about a reader, in order.
struct LogSpy {
    QSignalSpy spy{LxViewer::Singleton<LxViewer::ILogger>::getInstance(), &LxViewer::ILogger::loggerUpdateEx};
    QStringList messages() const
    {
        QStringList list;
        for (const QList<QVariant>& call : spy)
            list << call.at(2).toString();
        return list;
    }
};

} // namespace dptest

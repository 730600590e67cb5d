#pragma once

#include "RowsTestSupport.h"

#include "qeltest/CoreBusListener.h"
#include "qeltest/MessageBoxAnswer.h"

#include <paramrows/CLabel.h>
#include <paramrows/ParamPageWidgetItem.h>

#include <LxCommonGUI/LxMessageBox.h>
#include <lxviewercore/CoreEventBus.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <memory>

namespace roiocrtest {

using rowstest::manager;

// The events the blocks post, each kept while the spy lives.
struct BusSpy {
    qeltest::BusListener draw{QStringLiteral("DrawCodeROI")};
    qeltest::BusListener add{QStringLiteral("AddCodeMultiROI")};
    qeltest::BusListener clear{QStringLiteral("ClearCodeROI")};
    qeltest::BusListener start{QStringLiteral("StartAcquire")};
    qeltest::BusListener stop{QStringLiteral("StopAcquire")};
    qeltest::BusListener ocr{QStringLiteral("OcrParamUpdate")};

    // Every post, as "Event key=value ..." with the keys in order and "IDevice" left out, in posting order per event
    // kind (draw, add, clear, start, stop).
    QStringList posts(Device* device) const
    {
        QStringList list;
        for (const qeltest::BusListener* listener : {&draw, &add, &clear, &start, &stop}) {
            for (const QVariantMap& payload : listener->payloads) {
                QString line = listener->event.getEventName();
                for (auto it = payload.constBegin(); it != payload.constEnd(); ++it) {
                    if (it.key() == QLatin1String("IDevice"))
                        continue;
                    line += QLatin1Char(' ') + it.key() + QLatin1Char('=') + it.value().toString();
                }
                if (payload.value(QStringLiteral("IDevice")).value<IDevice>() != device)
                    line += QStringLiteral(" (another reader)");
                list << line;
            }
        }
        return list;
    }
    void clear_()
    {
        for (qeltest::BusListener* listener : {&draw, &add, &clear, &start, &stop, &ocr})
            listener->payloads.clear();
    }
};

inline void post(const QString& name, Device* device, QVariantMap data = {})
{
    data.insert(QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(device));
    LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->post(name, data);
}

using qeltest::BoxSeen;

// Answers the next modal LxMessageBox by a click on its button of that object name ("confirmButton",
// "cancelButton"), or runs `instead` with it; records what it showed.
inline std::shared_ptr<BoxSeen> answerBox(const QString& button, std::function<void(QWidget*)> instead = {})
{
    return qeltest::answerMessageBox(button, std::move(instead));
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

// The writes and commands the reader saw, as "Name=value" ("Name" alone for a command).
inline QStringList writes(const rowstest::OpenReader& open)
{
    return open.reader.writes();
}

} // namespace roiocrtest

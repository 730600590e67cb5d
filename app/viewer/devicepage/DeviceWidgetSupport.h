#pragma once

#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>

#include <QMap>
#include <QString>
#include <QVariant>

class QWidget;

// Helpers shared by the device page's parts.
namespace devicepage {

inline LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// Whether a bus payload names this reader ("IDevice"); a payload without it names none.
inline bool isForDevice(const QMap<QString, QVariant>& data, Device* device)
{
    const QVariant value = data.value(QStringLiteral("IDevice"));
    return value.isValid() && value.value<IDevice>() == device;
}

// A modal question with Confirm and Cancel; true only when Confirm was pressed.
bool askConfirmation(QWidget* parent, const QString& text, int level);

} // namespace devicepage

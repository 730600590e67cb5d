#pragma once

#include <lxviewercore/DeviceManagerBackend.h>
#include <lxviewercore/DisplayInfo.h>
#include <lxviewercore/IDevice.h>
#include <lxviewercore/Singleton.h>

#include <qel/Export.h>

#include <QelCamDefines.h>
#include <qeldata/QelImage.h>

#include <QFlags>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class IDeviceManagerPrivate;

namespace LxViewer {

// The process-wide view of the readers: discovery, the list of Devices, open and close, grabbing, the frames with
// their display records, and parameters by feature name. Every call takes a Device that the manager handed out
// and answers -1 (false, null, an all-zero record) for one it does not hold any more. Needs no application object.
//
// Threads: open, close, startGrab and stopGrab block (call them from a worker thread; a thread that receives the
// image signal keeps taking queued calls while it waits in them). The image signal comes from the Device's process
// thread; connect it blocking-queued or take it through a FrameHandOver, so the frame's buffer goes back to the
// camera once the GUI has taken it.
class QEL_EXPORT IDeviceManager : public QObject, public SingletonEx<IDeviceManager, IDeviceManagerPrivate> {
    Q_OBJECT
public:
    IDeviceManager();
    ~IDeviceManager() override;

    // Discovers the readers of the transports and updates the list: open Devices stay first, closed ones found
    // again are refreshed, closed ones not found are removed, new readers get new Devices. Emits and returns the
    // new list.
    QList<Device*> discoveryDevices(QFlags<QelCamTLType> flags);
    QList<Device*> getOpenedDevices();
    _QEL_DEVICE_INFO_ getDeviceInfo(Device* device);
    void* getDeviceHandle(Device* device) const;
    bool isDeviceValid(Device* device);
    long open(Device* device);
    // The caller of the Device's open under way stopped waiting for it (the user cancelled): should that open
    // still succeed, it gives the reader back at once and fails, and nobody hears of it. Returns at once.
    void abandonOpen(Device* device);
    void close(Device* device);
    bool isOpen(Device* device);
    bool isOnline(Device* device);
    bool isGrabbing(Device* device);
    long startGrab(Device* device, QelCamGrabStrategy strategy);
    long stopGrab(Device* device);
    // The new address is written to the reader with this serial number; the next discovery brings it.
    long modifyIp(Device* device, const QString& ip, const QString& mask, const QString& gateway);
    Device* getIDevice(const QString& serial);
    // Whether the reader holds parameter changes not saved into its current project.
    bool isParamsModified(Device* device);

    // Parameters by feature name, on the reader's own node map. Reads write their outputs only on success.
    long getNodeList(Device* device, QList<QString>& names);
    QelCamNodeType getNodeType(Device* device, const QString& name);
    // NI for a Device not held or a node that cannot be asked.
    QelCamNodeAccessMode getNodeAccessMode(Device* device, const QString& name);
    long getParamBool(Device* device, const QString& name, bool& value);
    // The four values are narrowed to int with saturation (an unbounded maximum gives INT_MAX).
    long getParamInt(Device* device, const QString& name, int& value, int& min, int& max, int& inc);
    // The same read with the reader's full 64-bit values, for features that do not fit an int (an unsigned 32-bit
    // address word, a clock in seconds).
    long getParamInt(Device* device, const QString& name, qint64& value, qint64& min, qint64& max, qint64& inc);
    long getParamFloat(Device* device, const QString& name, float& value, float& min, float& max, float& inc);
    // On success `entries` holds the entry names in the reader's order and `current` the current one's name (left
    // as it was when no entry has the current value); on a failed read `entries` is empty.
    long getParamEnum(Device* device, const QString& name, QString& current, QList<QString>& entries);
    long getParamString(Device* device, const QString& name, QString& value);
    long setParamBool(Device* device, const QString& name, bool value);
    long setParamInt(Device* device, const QString& name, int value);
    long setParamInt(Device* device, const QString& name, const qint64& value);
    long setParamFloat(Device* device, const QString& name, float value);
    // Writes the value of the entry of that name; a name the reader does not list writes nothing and fails.
    long setParamEnum(Device* device, const QString& name, const QString& entry);
    long setParamString(Device* device, const QString& name, const QString& value);
    long executeCMD(Device* device, const QString& name);

signals:
    void deviceListUpdate(QList<IDevice> list);
    // 1 opened, 0 closed, 2 lost (the Device is then closed without a following 0).
    void deviceStatusUpdate(IDevice device, int status);
    // 1 grabbing, 0 stopped.
    void deviceGrabStatusUpdate(IDevice device, int status);
    void imageUpdate(IDevice device, QImage img);
    void imageUpdateEx(IDevice device, QSharedPointer<QelImage> img);
    void imageUpdateExx(IDevice device, void* ppayload);
    // One delivered frame: its image (own pixels, may be null), the general record and one record per code read.
    void imageUpdateExxx(IDevice device, QSharedPointer<QelImage> image, GeneralDisplayInfo generalInfo,
                         QList<DecodeDisplayInfo> decodeInfo);

private:
    DeviceManagerBackend* backend() const;
};

template <> QEL_EXPORT IDeviceManager* Singleton<IDeviceManager>::getInstance();

} // namespace LxViewer

// Registered by the core under "QSharedPointer<QelImage>".
Q_DECLARE_METATYPE(QSharedPointer<QelImage>)

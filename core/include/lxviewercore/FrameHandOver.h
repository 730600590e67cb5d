#pragma once

#include <lxviewercore/DisplayInfo.h>
#include <lxviewercore/IDevice.h>

#include <qel/Export.h>

#include <qeldata/QelImage.h>

#include <QList>
#include <QObject>
#include <QSharedPointer>

#include <memory>

namespace LxViewer {

// Takes the device manager's frames (IDeviceManager::imageUpdateExxx) on the thread this object lives on and
// emits each there as `frame`, while the Device's process thread waits until the receivers have handled it, as a
// blocking-queued connection would. The frame passes under a lock of its own and the object is called by name, so
// the thread checker sees the hand-over (Qt's blocking delivery orders the two threads inside Qt, out of its
// sight). Frames emitted on this object's own thread are passed on at once. Once the object is being destroyed it
// passes on nothing more and a process thread waiting on it goes on; a frame not yet taken is dropped.
class QEL_EXPORT FrameHandOver : public QObject {
    Q_OBJECT
public:
    explicit FrameHandOver(QObject* parent = nullptr);
    ~FrameHandOver() override;

signals:
    void frame(IDevice device, QSharedPointer<QelImage> image, GeneralDisplayInfo generalInfo,
               QList<DecodeDisplayInfo> decodeInfo);

private:
    Q_INVOKABLE void takeFrame();

    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace LxViewer

#include "devices/DeviceDetailReads.h"

#include <qelplatform/ResultHandOver.h>

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <optional>
#include <utility>

namespace devicedetail {

DetailReads::DetailReads(Answered answered, QObject* parent) : QObject(parent), m_answered(std::move(answered))
{
}

void DetailReads::read(Device* device, bool detail, bool role)
{
    Wanted& wanted = m_wanted[device];
    wanted.read = ++m_reads;
    wanted.detail = wanted.detail || detail;
    wanted.role = wanted.role || role;
    const quint64 number = wanted.read;
    const bool whole = wanted.detail;
    const QString folder = pictureFolder();
    // The answer comes through a hand-over of its own; the watcher only says that it is there. A watcher gone with
    // this object leaves its worker to end on its own.
    auto answer = std::make_shared<qelplatform::ResultHandOver<DeviceDetail>>();
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, answer, device, number] {
        watcher->deleteLater();
        const auto it = m_wanted.find(device);
        if (it == m_wanted.end() || it->read != number)
            return;
        const Wanted wanted = *it;
        m_wanted.erase(it);
        std::optional<DeviceDetail> value = answer->take();
        if (value)
            m_answered({device, wanted.detail, wanted.role, std::move(*value)});
    });
    watcher->setFuture(QtConcurrent::run([device, whole, folder, answer] {
        DeviceDetail value;
        if (whole)
            value = readDeviceDetail(device, folder);
        else
            value.roleText = readRoleText(device);
        answer->give(std::move(value));
    }));
}

void DetailReads::forget(Device* device)
{
    m_wanted.remove(device);
}

} // namespace devicedetail

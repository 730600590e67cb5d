#pragma once

// What the parameter-row benchmarks share: the reads one row's refresh asks of the core, as plain calls, and their
// timing helpers.

#include <lxviewercore/IDeviceManager.h>

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <vector>

namespace rowreads {

inline LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// A row's refresh as plain core calls: the access mode, then, where the reader offers the feature, its value (and
// range) by the row's node type. Whether the reader offers it; `calls` counts the core calls made.
inline bool readLikeARow(Device* device, const QString& feature, int nodeType, int* calls = nullptr)
{
    LxViewer::IDeviceManager* m = manager();
    const int mode = m->getNodeAccessMode(device, feature);
    if (calls)
        ++*calls;
    if (mode != QelCam_NodeAccessMode_WO && mode != QelCam_NodeAccessMode_RO && mode != QelCam_NodeAccessMode_RW)
        return false;
    bool flag = false;
    int i = 0, lo = 0, hi = 0, inc = 0;
    float f = 0, flo = 0, fhi = 0, finc = 0;
    QString text;
    QList<QString> entries;
    switch (nodeType) {
    case QelCam_NodeType_Bool:
        m->getParamBool(device, feature, flag);
        break;
    case QelCam_NodeType_Int:
        m->getParamInt(device, feature, i, lo, hi, inc);
        break;
    case QelCam_NodeType_Float:
        m->getParamFloat(device, feature, f, flo, fhi, finc);
        break;
    case QelCam_NodeType_Enum:
        m->getParamEnum(device, feature, text, entries);
        break;
    case QelCam_NodeType_String:
        m->getParamString(device, feature, text);
        break;
    default:
        return true;
    }
    if (calls)
        ++*calls;
    return true;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

inline double timeMs(const std::function<void()>& action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace rowreads

#pragma once

// The SDK camera objects' answer to an exception of the GenICam runtime, or any other, inside a camera operation:
// "Camera operation exception". Nothing thrown below leaves the SDK's objects.

#include <QelCamDefines.h>

#include <cstdint>

namespace qelsdk {

template <class Operation> int32_t Guarded(Operation operation)
{
    try {
        return operation();
    } catch (...) {
        return QelCam_ErrOperationException;
    }
}

} // namespace qelsdk

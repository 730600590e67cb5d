#pragma once

// How an exported member of the object face reaches the object behind its handle: an empty handle answers
// 100100001, and whatever the objects below throw ends here as a code or a plain answer, so nothing leaves the
// library as an exception.

#include <QelCamDefines.h>

namespace qelsdk {

template <class Inner, class Operation> long FaceCall(Inner* inner, Operation operation)
{
    if (!inner)
        return QelCam_ErrInitObject;
    try {
        return operation(*inner);
    } catch (...) {
        return QelCam_ErrOperationException;
    }
}

// A query: the fallback for an empty handle and on any failure.
template <class Result, class Inner, class Operation>
Result FaceQuery(Inner* inner, Result fallback, Operation operation)
{
    if (!inner)
        return fallback;
    try {
        return operation(*inner);
    } catch (...) {
        return fallback;
    }
}

// An operation without an answer.
template <class Inner, class Operation> void FaceAction(Inner* inner, Operation operation)
{
    if (!inner)
        return;
    try {
        operation(*inner);
    } catch (...) {
        // Nothing to report it through; the object stays as the failure left it.
    }
}

} // namespace qelsdk

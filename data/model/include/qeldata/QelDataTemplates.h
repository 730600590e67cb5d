#pragma once

#include <vector>

// The two storage bodies behind QelStringArray and QelChunkData: a list, and an owned buffer with its length.
template <class T> class QelCameraBaseDataTemplate1 {
public:
    QelCameraBaseDataTemplate1() = default;
    QelCameraBaseDataTemplate1(const QelCameraBaseDataTemplate1&) = default;
    QelCameraBaseDataTemplate1& operator=(const QelCameraBaseDataTemplate1&) = default;
    virtual ~QelCameraBaseDataTemplate1() = default;

    std::vector<T> items;
};

template <class T> class QelCameraBaseDataTemplate2 {
public:
    QelCameraBaseDataTemplate2() = default;
    QelCameraBaseDataTemplate2(const QelCameraBaseDataTemplate2&) = delete;
    QelCameraBaseDataTemplate2& operator=(const QelCameraBaseDataTemplate2&) = delete;
    virtual ~QelCameraBaseDataTemplate2() { delete[] data; }

    T* data = nullptr;
    unsigned long long length = 0;
};

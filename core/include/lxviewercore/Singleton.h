#pragma once

#include <qel/Export.h>

namespace LxViewer {

// The process-wide object of a service class T, made by the first getInstance() and destroyed at process exit.
// Concurrent first calls construct it once (the others wait); an exception out of the construction leaves it
// unmade, and the next call tries again.
//
// The core's five services declare getInstance() as an explicit specialisation defined inside LxViewerCore, so
// every module that links the core reaches the same object (a template's local static would otherwise be made
// once per shared library).
template <typename T> class Singleton {
public:
    Singleton() = default;
    ~Singleton() = default;

    static T* getInstance();
};

template <typename T> T* Singleton<T>::getInstance()
{
    static T instance;
    return &instance;
}

// A singleton whose state lives in a private object of class P, made with the service and deleted with it.
template <typename T, typename P> class SingletonEx : public Singleton<T> {
protected:
    SingletonEx() : d(new P) {}
    ~SingletonEx() { delete d; }
    SingletonEx(const SingletonEx&) = delete;
    SingletonEx& operator=(const SingletonEx&) = delete;

    P* d;
};

} // namespace LxViewer

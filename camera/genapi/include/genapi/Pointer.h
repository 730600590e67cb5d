/*
 * Turns node pointers into typed interface pointers by a runtime cast, and answers what access a
 * node allows. A CPointer owns nothing, so the node must outlive it. A failed cast stays silent
 * until the pointer is dereferenced, which is why callers test it first.
 */
#pragma once

// Smart pointers that cast a node to one of its interfaces. An empty pointer (the node lacks the interface,
// or there was no node) raises LogicalErrorException "NULL pointer dereferenced" when it is used.

#include "Interfaces.h"

namespace GenApi {

[[noreturn]] QEL_EXPORT void throwNullPointerDereferenced();

template <class T> class CPointer {
public:
    CPointer() = default;
    // The cast has to be dynamic: the interfaces inherit IBase virtually, and static_cast cannot
    // go down from a virtual base. A node without IInteger thus gives an empty CIntegerPtr.
    template <class U> CPointer(U* p) : m_ptr(p ? dynamic_cast<T*>(p) : nullptr) {}
    template <class U> CPointer(const CPointer<U>& other) : CPointer(static_cast<U*>(other)) {}
    template <class U> CPointer& operator=(U* p)
    {
        m_ptr = p ? dynamic_cast<T*>(p) : nullptr;
        return *this;
    }

    bool IsValid() const { return m_ptr != nullptr; }
    operator T*() const { return m_ptr; }
    T* operator->() const
    {
        if (!m_ptr)
            throwNullPointerDereferenced();
        return m_ptr;
    }
    T& operator*() const
    {
        if (!m_ptr)
            throwNullPointerDereferenced();
        return *m_ptr;
    }
    // Only forgets the node; nothing is destroyed.
    void Release() { m_ptr = nullptr; }

private:
    T* m_ptr = nullptr;
};

using CBasePtr = CPointer<IBase>;
using CNodePtr = CPointer<INode>;
using CValuePtr = CPointer<IValue>;
using CSelectorPtr = CPointer<ISelector>;
using CIntegerPtr = CPointer<IInteger>;
using CFloatPtr = CPointer<IFloat>;
using CBooleanPtr = CPointer<IBoolean>;
using CStringPtr = CPointer<IString>;
using CEnumerationPtr = CPointer<IEnumeration>;
using CEnumEntryPtr = CPointer<IEnumEntry>;
using CCommandPtr = CPointer<ICommand>;
using CRegisterPtr = CPointer<IRegister>;
using CCategoryPtr = CPointer<ICategory>;
using CPortPtr = CPointer<IPort>;

// Access-mode tests as the callers phrase them.
inline bool IsReadable(EAccessMode mode)
{
    return mode == RO || mode == RW;
}
inline bool IsWritable(EAccessMode mode)
{
    return mode == WO || mode == RW;
}
// NA separates this test from IsImplemented: such a node is implemented but not available. WO is
// available and writable, yet not readable.
inline bool IsAvailable(EAccessMode mode)
{
    return mode != NI && mode != NA;
}
inline bool IsImplemented(EAccessMode mode)
{
    return mode != NI;
}
// A CPointer reaches this overload through its conversion to T*, so an empty one yields false
// instead of raising.
inline bool IsReadable(const IBase* p)
{
    return p && IsReadable(p->GetAccessMode());
}
inline bool IsWritable(const IBase* p)
{
    return p && IsWritable(p->GetAccessMode());
}
inline bool IsAvailable(const IBase* p)
{
    return p && IsAvailable(p->GetAccessMode());
}
inline bool IsImplemented(const IBase* p)
{
    return p && IsImplemented(p->GetAccessMode());
}

} // namespace GenApi

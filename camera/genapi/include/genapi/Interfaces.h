#pragma once

// The node-map interfaces: a node map of typed nodes, reached by name and cast to the interface of their type.

#include "Types.h"

#include <mutex>

namespace GenApi {

class CNodeCallback;
class INodeMap;

// The recursive lock of one node map. Every operation of the map takes it; a caller may hold it across a
// sequence of operations. Node callbacks of the inside-lock kind run while it is held.
class QEL_EXPORT CLock {
public:
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }
    bool TryLock() { return m_mutex.try_lock(); }

private:
    std::recursive_mutex m_mutex;
};

class QEL_EXPORT AutoLock {
public:
    explicit AutoLock(CLock& lock) : m_lock(lock) { m_lock.Lock(); }
    ~AutoLock() { m_lock.Unlock(); }
    AutoLock(const AutoLock&) = delete;
    AutoLock& operator=(const AutoLock&) = delete;

private:
    CLock& m_lock;
};

class QEL_EXPORT IBase {
public:
    virtual EAccessMode GetAccessMode() const = 0;

protected:
    virtual ~IBase() = default;
};

class QEL_EXPORT INode : virtual public IBase {
public:
    virtual gcstring GetName(bool fullQualified = false) const = 0;
    virtual ENameSpace GetNameSpace() const = 0;
    virtual EVisibility GetVisibility() const = 0;
    virtual gcstring GetToolTip() const = 0;
    virtual gcstring GetDescription() const = 0;
    // The display name; the node's name when the description gives none.
    virtual gcstring GetDisplayName() const = 0;
    virtual gcstring GetDeviceName() const = 0;
    virtual EInterfaceType GetPrincipalInterfaceType() const = 0;
    virtual ECachingMode GetCachingMode() const = 0;
    virtual bool IsCachable() const = 0;
    // Features are the nodes reachable from the category "Root".
    virtual bool IsFeature() const = 0;
    virtual bool IsStreamable() const = 0;
    virtual void GetChildren(NodeList_t& children, ELinkType linkType = ctReadingChildren) const = 0;
    virtual void GetParents(NodeList_t& parents) const = 0;
    // The node takes ownership of the callback; DeregisterCallback destroys it.
    virtual CallbackHandleType RegisterCallback(CNodeCallback* callback) = 0;
    virtual bool DeregisterCallback(CallbackHandleType handle) = 0;
    // Drops cached values of the node and reports it (and the nodes depending on it) as changed.
    virtual void InvalidateNode() = 0;
    virtual INodeMap* GetNodeMap() const = 0;
};

class QEL_EXPORT IValue : virtual public IBase {
public:
    virtual INode* GetNode() = 0;
    virtual gcstring ToString(bool verify = false, bool ignoreCache = false) = 0;
    virtual void FromString(const gcstring& value, bool verify = true) = 0;
    virtual bool IsValueCacheValid() const = 0;
};

class QEL_EXPORT ISelector : virtual public IBase {
public:
    virtual bool IsSelector() const = 0;
    virtual void GetSelectedFeatures(FeatureList_t& features) const = 0;
    virtual void GetSelectingFeatures(FeatureList_t& features) const = 0;
};

class QEL_EXPORT IInteger : virtual public IValue {
public:
    virtual void SetValue(int64_t value, bool verify = true) = 0;
    virtual int64_t GetValue(bool verify = false, bool ignoreCache = false) = 0;
    virtual int64_t GetMin() = 0;
    virtual int64_t GetMax() = 0;
    virtual EIncMode GetIncMode() = 0;
    virtual int64_t GetInc() = 0;
    virtual ERepresentation GetRepresentation() = 0;
    virtual gcstring GetUnit() const = 0;

    IInteger& operator=(int64_t value)
    {
        SetValue(value);
        return *this;
    }
    int64_t operator()() { return GetValue(); }
    int64_t operator*() { return GetValue(); }
};

class QEL_EXPORT IFloat : virtual public IValue {
public:
    virtual void SetValue(double value, bool verify = true) = 0;
    virtual double GetValue(bool verify = false, bool ignoreCache = false) = 0;
    virtual double GetMin() = 0;
    virtual double GetMax() = 0;
    virtual bool HasInc() = 0;
    virtual EIncMode GetIncMode() = 0;
    // The increment; 0 when the node has none (HasInc false).
    virtual double GetInc() = 0;
    virtual ERepresentation GetRepresentation() = 0;
    virtual gcstring GetUnit() const = 0;
    virtual EDisplayNotation GetDisplayNotation() const = 0;
    virtual int64_t GetDisplayPrecision() const = 0;

    IFloat& operator=(double value)
    {
        SetValue(value);
        return *this;
    }
    double operator()() { return GetValue(); }
    double operator*() { return GetValue(); }
};

class QEL_EXPORT IBoolean : virtual public IValue {
public:
    virtual void SetValue(bool value, bool verify = true) = 0;
    virtual bool GetValue(bool verify = false, bool ignoreCache = false) const = 0;

    IBoolean& operator=(bool value)
    {
        SetValue(value);
        return *this;
    }
    bool operator()() const { return GetValue(); }
};

class QEL_EXPORT IString : virtual public IValue {
public:
    virtual void SetValue(const gcstring& value, bool verify = true) = 0;
    virtual gcstring GetValue(bool verify = false, bool ignoreCache = false) = 0;
    virtual int64_t GetMaxLength() = 0;

    IString& operator=(const gcstring& value)
    {
        SetValue(value);
        return *this;
    }
    gcstring operator()() { return GetValue(); }
    gcstring operator*() { return GetValue(); }
};

class QEL_EXPORT IEnumEntry : virtual public IValue {
public:
    virtual int64_t GetValue() = 0;
    virtual gcstring GetSymbolic() const = 0;
    virtual double GetNumericValue() = 0;
    virtual bool IsSelfClearing() = 0;
};

class QEL_EXPORT IEnumeration : virtual public IValue {
public:
    // Symbolic names of the entries that are available now, in document order.
    virtual void GetSymbolics(StringList_t& symbolics) = 0;
    // Every entry node, in document order, whatever its access mode.
    virtual void GetEntries(NodeList_t& entries) = 0;
    virtual void SetIntValue(int64_t value, bool verify = true) = 0;
    virtual int64_t GetIntValue(bool verify = false, bool ignoreCache = false) = 0;
    virtual IEnumEntry* GetEntryByName(const gcstring& symbolic) = 0;
    virtual IEnumEntry* GetEntry(int64_t intValue) = 0;
    // The entry of the current value; null when no entry has it (with verify: an exception instead).
    virtual IEnumEntry* GetCurrentEntry(bool verify = false, bool ignoreCache = false) = 0;

    IEnumeration& operator=(const gcstring& symbolic)
    {
        FromString(symbolic);
        return *this;
    }
};

class QEL_EXPORT ICommand : virtual public IValue {
public:
    virtual void Execute(bool verify = true) = 0;
    // True once the device has cleared the command (or when the command cannot be read back).
    virtual bool IsDone(bool verify = true) = 0;
    void operator()() { Execute(); }
};

class QEL_EXPORT IRegister : virtual public IValue {
public:
    virtual void Set(const uint8_t* buffer, int64_t length, bool verify = true) = 0;
    virtual void Get(uint8_t* buffer, int64_t length, bool verify = false, bool ignoreCache = false) = 0;
    virtual int64_t GetLength() = 0;
    virtual int64_t GetAddress() = 0;
};

class QEL_EXPORT ICategory : virtual public IValue {
public:
    virtual void GetFeatures(FeatureList_t& features) const = 0;
};

// Register access to a device; the map's port nodes forward to the IPort connected to them.
class QEL_EXPORT IPort : virtual public IBase {
public:
    virtual void Read(void* buffer, int64_t address, int64_t length) = 0;
    virtual void Write(const void* buffer, int64_t address, int64_t length) = 0;
};

class QEL_EXPORT INodeMap {
public:
    // Every node of the map, in the order of the description file.
    virtual void GetNodes(NodeList_t& nodes) const = 0;
    // The node of that name, or null.
    virtual INode* GetNode(const gcstring& name) const = 0;
    virtual uint32_t GetNumNodes() const = 0;
    virtual void InvalidateNodes() const = 0;
    // Connects a port to the port node of that name; false when the map has no such port node.
    virtual bool Connect(IPort* port, const gcstring& portName) const = 0;
    // Connects a port to the map's first port node.
    virtual bool Connect(IPort* port) const = 0;
    virtual gcstring GetDeviceName() = 0;
    virtual void Poll(int64_t elapsedTime) = 0;
    virtual CLock& GetLock() const = 0;
    // The cache switch: with caching on, reads may be answered from cached register contents (reads with
    // ignore-cache and reads of invalidated nodes still go to the port). Off by default.
    virtual void SetCachingEnabled(bool enabled) = 0;
    virtual bool IsCachingEnabled() const = 0;

protected:
    virtual ~INodeMap() = default;
};

} // namespace GenApi

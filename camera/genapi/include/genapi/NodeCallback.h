#pragma once

// Node callbacks: objects a node calls when it (or a node it depends on) changes.

#include "Interfaces.h"

#include <functional>
#include <utility>

namespace GenApi {

// Base of every node callback. The node owns a registered callback and releases it through Destroy.
// operator() runs on the thread that changed the node, once per phase: cbPostInsideLock while that thread
// still holds the node map's lock, cbPostOutsideLock after it released it.
class QEL_EXPORT CNodeCallback {
public:
    CNodeCallback(INode* node, ECallbackType callbackType) : m_pNode(node), m_CallbackType(callbackType) {}
    virtual ~CNodeCallback() = default;
    virtual void operator()(ECallbackType callbackType) const = 0;
    virtual void Destroy() = 0;
    INode* GetNode() { return m_pNode; }
    ECallbackType GetCallbackType() const { return m_CallbackType; }

protected:
    INode* m_pNode;
    ECallbackType m_CallbackType;
};

// A callback that calls a function object with the node, in one phase.
class QEL_EXPORT FunctionNodeCallback : public CNodeCallback {
public:
    FunctionNodeCallback(INode* node, std::function<void(INode*)> function, ECallbackType callbackType)
        : CNodeCallback(node, callbackType), m_function(std::move(function))
    {
    }
    void operator()(ECallbackType callbackType) const override
    {
        if (callbackType == m_CallbackType && m_function)
            m_function(m_pNode);
    }
    void Destroy() override { delete this; }

private:
    std::function<void(INode*)> m_function;
};

// Registers a function object on a node; the handle withdraws it with Deregister.
inline CallbackHandleType Register(INode* node, std::function<void(INode*)> function,
                                   ECallbackType callbackType = cbPostInsideLock)
{
    return node->RegisterCallback(new FunctionNodeCallback(node, std::move(function), callbackType));
}

inline bool Deregister(INode* node, CallbackHandleType handle)
{
    return node->DeregisterCallback(handle);
}

} // namespace GenApi

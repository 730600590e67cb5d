/*
 * Keeps a per-thread chain of the callbacks now running, linked from the innermost outwards
 * through the scope objects themselves, which Inside walks to find a device.
 */
#include "CallbackScope.h"

namespace qelsdk {

namespace {

thread_local CallbackScope* t_innermost = nullptr;

} // namespace

CallbackScope::CallbackScope(const CDevice* device, CallbackKind kind)
    : m_device(device), m_kind(kind), m_outer(t_innermost)
{
    t_innermost = this;
}

CallbackScope::~CallbackScope()
{
    // Scopes must end in reverse order of their creation, as local variables do; otherwise the
    // chain would point at a destroyed scope.
    t_innermost = m_outer;
}

bool CallbackScope::Inside(const CDevice* device)
{
    for (const CallbackScope* scope = t_innermost; scope; scope = scope->m_outer)
        if (scope->m_device == device)
            return true;
    return false;
}

bool CallbackScope::Inside(const CDevice* device, CallbackKind kind)
{
    for (const CallbackScope* scope = t_innermost; scope; scope = scope->m_outer)
        if (scope->m_device == device && scope->m_kind == kind)
            return true;
    return false;
}

} // namespace qelsdk

/*
 * Relays a GenApi node notification to a weakly held accessor, passing on the kind and name stored
 * at construction.
 */
#include "CameraNodeCallback.h"

#include "NodeMapAccessor.h"

namespace qelsdk {

CameraNodeCallback::CameraNodeCallback(GenApi::INode* node, std::weak_ptr<NodeMapAccessor> accessor, int32_t kind,
                                       std::string name)
    : GenApi::CNodeCallback(node, GenApi::cbPostInsideLock), m_accessor(std::move(accessor)), m_kind(kind),
      m_name(std::move(name))
{
}

void CameraNodeCallback::operator()(GenApi::ECallbackType callbackType) const
{
    if (callbackType != m_CallbackType)
        return;
    // The locked pointer keeps the accessor alive until OnNodeChanged returns.
    if (auto accessor = m_accessor.lock())
        accessor->OnNodeChanged(m_kind, m_name);
}

} // namespace qelsdk

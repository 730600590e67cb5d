#pragma once

// The node callback an accessor registers on every feature node: in the phase inside the node map's lock it
// invalidates the node's cached range and fans the change out to the accessor's node-change callbacks.

#include <genapi/GenApi.h>

#include <cstdint>
#include <memory>
#include <string>

namespace qelsdk {

class NodeMapAccessor;

class CameraNodeCallback : public GenApi::CNodeCallback {
public:
    CameraNodeCallback(GenApi::INode* node, std::weak_ptr<NodeMapAccessor> accessor, int32_t kind, std::string name);
    void operator()(GenApi::ECallbackType callbackType) const override;
    void Destroy() override { delete this; }

private:
    // Weak: a notification that races the accessor's destruction finds nothing to call.
    std::weak_ptr<NodeMapAccessor> m_accessor;
    int32_t m_kind;
    std::string m_name;
};

} // namespace qelsdk

#pragma once

// Base for ports that a program implements and connects to a node map's port node.

#include "Interfaces.h"

namespace GenApi {

class QEL_EXPORT CPortImpl : public IPort {
public:
    CPortImpl() = default;
    ~CPortImpl() override = default;
    EAccessMode GetAccessMode() const override { return RW; }
};

} // namespace GenApi

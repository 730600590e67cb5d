#pragma once

// The feature tree's table of node functions bound to the in-memory node maps (qeltest/InMemoryNodeMap.h).

#include "config/featuretree/FeatureNodeApi.h"

#include <qeltest/InMemoryNodeMap.h>

namespace featuretreetest {

inline const FeatureNodeApi& inMemoryNodeApi()
{
    using Map = qeltest::InMemoryNodeMap;
    static const FeatureNodeApi api = {
        Map::GetNodesEx,       Map::GetNodeAccessMode,  Map::GetNodeAccessModeEx,    Map::GetNodeVisibilityEx,
        Map::GetNodeTypeEx,    Map::GetNodeNameSpaceEx, Map::GetBoolValueEx,         Map::GetIntValueEx,
        Map::GetFloatValueEx,  Map::GetEnumValueEx,     Map::GetStringValueEx,       Map::SetBoolValueEx,
        Map::SetIntValueEx,    Map::SetFloatValueEx,    Map::SetEnumValueByStringEx, Map::SetCommandValueEx,
        Map::SetStringValueEx,
    };
    return api;
}

} // namespace featuretreetest

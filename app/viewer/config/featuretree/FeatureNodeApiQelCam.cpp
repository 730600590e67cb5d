// The node functions bound to the camera API library's exports.
#include "config/featuretree/FeatureNodeApi.h"

#include <QelCam.h>

// Binds the camera library's node exports into one constant table. The separate extern declaration
// gives the const object external linkage, which a namespace-scope const would otherwise lack.
extern const FeatureNodeApi cameraFeatureNodeApi;
// Entries are matched by position, so their order must follow the members of FeatureNodeApi.
const FeatureNodeApi cameraFeatureNodeApi = {
    QelCam_GetNodesEx,       QelCam_GetNodeAccessMode,  QelCam_GetNodeAccessModeEx,    QelCam_GetNodeVisibilityEx,
    QelCam_GetNodeTypeEx,    QelCam_GetNodeNameSpaceEx, QelCam_GetBoolValueEx,         QelCam_GetIntValueEx,
    QelCam_GetFloatValueEx,  QelCam_GetEnumValueEx,     QelCam_GetStringValueEx,       QelCam_SetBoolValueEx,
    QelCam_SetIntValueEx,    QelCam_SetFloatValueEx,    QelCam_SetEnumValueByStringEx, QelCam_SetCommandValueEx,
    QelCam_SetStringValueEx,
};

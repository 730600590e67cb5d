#pragma once

#include <QelCamDefines.h>

namespace LxViewer {
class IDeviceManager;
}

// The camera API's node functions that the feature tree and the parameter tool page call directly on a reader's
// handle (the one the core hands out). They reach the camera only through this table, so that tests can put an
// in-memory node map in the camera's place.
struct FeatureNodeApi {
    int (*getNodesEx)(void* handle, QelXmlSource kind, _QEL_NODE_INFO_* nodes, unsigned int* count);
    int (*getNodeAccessMode)(void* handle, const char* name, int* accessMode);
    int (*getNodeAccessModeEx)(void* handle, QelXmlSource kind, const char* name, int* accessMode);
    int (*getNodeVisibilityEx)(void* handle, QelXmlSource kind, const char* name, int* visibility);
    int (*getNodeTypeEx)(void* handle, QelXmlSource kind, const char* name, int* type);
    int (*getNodeNameSpaceEx)(void* handle, QelXmlSource kind, const char* name, int* nameSpace);
    int (*getBoolValueEx)(void* handle, QelXmlSource kind, const char* name, bool* value);
    int (*getIntValueEx)(void* handle, QelXmlSource kind, const char* name, _QEL_INT_VALUE_* value);
    int (*getFloatValueEx)(void* handle, QelXmlSource kind, const char* name, _QEL_FLOAT_VALUE_* value);
    int (*getEnumValueEx)(void* handle, QelXmlSource kind, const char* name, _QEL_ENUM_VALUE_* value);
    // `value` is a buffer of QEL_CAM_STRING_VALUE_SIZE bytes.
    int (*getStringValueEx)(void* handle, QelXmlSource kind, const char* name, char* value);
    int (*setBoolValueEx)(void* handle, QelXmlSource kind, const char* name, bool value);
    int (*setIntValueEx)(void* handle, QelXmlSource kind, const char* name, int64_t value);
    int (*setFloatValueEx)(void* handle, QelXmlSource kind, const char* name, double value);
    int (*setEnumValueByStringEx)(void* handle, QelXmlSource kind, const char* name, const char* entry);
    int (*setCommandValueEx)(void* handle, QelXmlSource kind, const char* name);
    int (*setStringValueEx)(void* handle, QelXmlSource kind, const char* name, const char* value);
};

// The table in use: the camera API library's functions unless a test has put its own in place.
const FeatureNodeApi& featureNodeApi();
// Puts `api` in place (null: the camera API library again). The caller keeps it alive while it is in place; set
// it before any page that calls nodes exists.
void setFeatureNodeApi(const FeatureNodeApi* api);

// The core's device manager: the reader's handle, its reachability, and the writes that go through the core.
LxViewer::IDeviceManager* featureDeviceManager();

#ifndef QEL_CAM_BASE_H
#define QEL_CAM_BASE_H
/*
 * The flat camera API as the camera SDK library (QelCamBase) exports it. Programs link the forwarding library and
 * its QelCam.h; this header serves that library and the SDK's own tests. Every function taking a device handle
 * answers 100100002 (or false) for a null or unknown handle before anything else, and writes a call line and a
 * return line to the SDK log. Results are status codes of QelCamDefines.h unless a function says otherwise.
 *
 * A call holds its device for its whole duration: QelCam_DeleteDevice removes the handle at once and then waits
 * for the calls still running on it. Callbacks (events, node changes, payloads) must not close or delete their own
 * device (100100006).
 *
 * Payloads (from QelCamBase_Grab or the payload callback) are read by the QelCamBase_Payload_ functions without a
 * handle; a pointer that is not a payload handed out and not yet given back is refused (100100002) unread. Those
 * functions log only their failures.
 */

#include <QelCamDefines.h>

#define QEL_CAM_BASE_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Functions the SDK exports under the public prefix itself. ---------------------------------------------------- */

/* Fills list with up to 256 records of the transports in tlMask (0 for all). Every device found is kept for
 * QelCam_CreateDevice, also those past the 256th; a discovery that finds nothing keeps the previous set. */
QEL_CAM_BASE_API int QelCam_DiscoveryDevices(_QEL_DEVICE_INFO_LIST_* list, unsigned int tlMask);
/* The handle of a record from the last discovery that found devices; the same handle again while it is
 * registered. 100100002 for a null argument, a record without a device id, or one without a serial that is not a
 * GigE one (a GigE reader without a serial is named by its id); 100100011 (and a null handle) when the device is
 * not in that discovery or cannot be made. */
QEL_CAM_BASE_API int QelCam_CreateDevice(void** handle, const _QEL_DEVICE_INFO_* info);
/* Unregisters at once, waits for calls running on the handle, then closes and destroys the device on the calling
 * thread; payloads still out are released. 100100006 from inside one of the device's own callbacks. */
QEL_CAM_BASE_API int QelCam_DeleteDevice(void* handle);
/* Addresses with the first octet in the lowest byte. */
QEL_CAM_BASE_API int QelCam_Gige_ModifyCamIp(const char* serial, uint32_t ip, uint32_t mask, uint32_t gateway);
/* Addresses as dotted-quad texts; every argument is needed. */
QEL_CAM_BASE_API int QelCam_Gige_ModifyCamIpEx(const char* serial, const char* ip, const char* mask,
                                               const char* gateway);
/* 0x02000000. */
QEL_CAM_BASE_API int QelCam_GetDriverVersion(void);
/* Moves an active SDK log to that file (created when missing); 100100002 when it cannot be written, and the log
 * stays where it was. Without an active log nothing changes. */
QEL_CAM_BASE_API int QelCam_SetSDKLogPath(const char* path);
/* The event callback runs under the device's event mutex. */
QEL_CAM_BASE_API int QelCam_RegisterEventCallback(void* handle, QelCamEventCallback callback, void* user);
/* The nodes-update callback runs on the thread that changed the node, before that change returns, inside the node
 * map's lock: it must not wait for another thread that uses the same device (post the news instead). */
QEL_CAM_BASE_API int QelCam_RegisterNodesUpdateCallBack(void* handle, QelCamNodesUpdateCallback callback, void* user);
/* Refused while grabbing (100100022). With autoFree non-zero the SDK frees each payload once the callback returns. */
QEL_CAM_BASE_API int QelCam_RegisterPayloadCallBack(void* handle, QelCamPayloadCallback callback, void* user,
                                                    int autoFree);

/* The ten functions above under the SDK's own prefix: the same functions (aliases), for the forwarding library. */
QEL_CAM_BASE_API int QelCamBase_DiscoveryDevices(_QEL_DEVICE_INFO_LIST_* list, unsigned int tlMask);
QEL_CAM_BASE_API int QelCamBase_CreateDevice(void** handle, const _QEL_DEVICE_INFO_* info);
QEL_CAM_BASE_API int QelCamBase_DeleteDevice(void* handle);
QEL_CAM_BASE_API int QelCamBase_Gige_ModifyCamIp(const char* serial, uint32_t ip, uint32_t mask, uint32_t gateway);
QEL_CAM_BASE_API int QelCamBase_Gige_ModifyCamIpEx(const char* serial, const char* ip, const char* mask,
                                                   const char* gateway);
QEL_CAM_BASE_API int QelCamBase_GetDriverVersion(void);
QEL_CAM_BASE_API int QelCamBase_SetSDKLogPath(const char* path);
QEL_CAM_BASE_API int QelCamBase_RegisterEventCallback(void* handle, QelCamEventCallback callback, void* user);
QEL_CAM_BASE_API int QelCamBase_RegisterNodesUpdateCallBack(void* handle, QelCamNodesUpdateCallback callback,
                                                            void* user);
QEL_CAM_BASE_API int QelCamBase_RegisterPayloadCallBack(void* handle, QelCamPayloadCallback callback, void* user,
                                                        int autoFree);

/* Device control. ---------------------------------------------------------------------------------------------- */

QEL_CAM_BASE_API int QelCamBase_OpenDevice(void* handle);
QEL_CAM_BASE_API int QelCamBase_CloseDevice(void* handle);
QEL_CAM_BASE_API bool QelCamBase_IsDeviceOpen(void* handle);
QEL_CAM_BASE_API int QelCamBase_CL_OpenCam(void* handle);
QEL_CAM_BASE_API int QelCamBase_CL_CloseCam(void* handle);
QEL_CAM_BASE_API bool QelCamBase_CL_IsCamOpen(void* handle);
QEL_CAM_BASE_API int QelCamBase_StartGrabbing(void* handle);
QEL_CAM_BASE_API int QelCamBase_StopGrabbing(void* handle);
QEL_CAM_BASE_API bool QelCamBase_IsGrabbing(void* handle);
/* A payload may come with a non-zero code: free every non-null payload. The time-out (100100024), an incomplete
 * frame (100100053, with its payload) and a frame dropped as out of bounds (100100057, without one) leave the device
 * grabbing; QelCam.h says more. */
QEL_CAM_BASE_API int QelCamBase_Grab(void* handle, void** payload);
/* 100100002 for a payload this device did not hand out or that was freed already; it is not touched. */
QEL_CAM_BASE_API int QelCamBase_FreePayload(void* handle, void* payload);
QEL_CAM_BASE_API int QelCamBase_ClearPayloadBuffer(void* handle);
QEL_CAM_BASE_API int QelCamBase_GetGrabBufferCount(void* handle, int* count);
QEL_CAM_BASE_API int QelCamBase_SetGrabBufferCount(void* handle, unsigned int count);
QEL_CAM_BASE_API int QelCamBase_GetGrabStrategy(void* handle, QelCamGrabStrategy* strategy);
QEL_CAM_BASE_API int QelCamBase_SetGrabStrategy(void* handle, QelCamGrabStrategy strategy);
QEL_CAM_BASE_API int QelCamBase_GetGrabTimeout(void* handle, unsigned int* milliseconds);
QEL_CAM_BASE_API int QelCamBase_SetGrabTimeout(void* handle, unsigned int milliseconds);
QEL_CAM_BASE_API int QelCamBase_GetNetTransInfo(void* handle, _QEL_NET_TRANS_INFO_* info);
QEL_CAM_BASE_API int QelCamBase_LP3D_SetGrabType(void* handle, QelCamGrabModeLP3D mode);

/* Node access. The plain functions address the Card node map of a Camera Link device and the Camera node map of
 * every other; the Ex twins take the node-map kind. --------------------------------------------------------------- */

QEL_CAM_BASE_API int QelCamBase_GetIntValue(void* handle, const char* name, _QEL_INT_VALUE_* value);
QEL_CAM_BASE_API int QelCamBase_GetFloatValue(void* handle, const char* name, _QEL_FLOAT_VALUE_* value);
QEL_CAM_BASE_API int QelCamBase_GetBoolValue(void* handle, const char* name, bool* value);
QEL_CAM_BASE_API int QelCamBase_GetEnumValue(void* handle, const char* name, _QEL_ENUM_VALUE_* value);
QEL_CAM_BASE_API int QelCamBase_GetStringValue(void* handle, const char* name, char* value);
QEL_CAM_BASE_API int QelCamBase_SetIntValue(void* handle, const char* name, int64_t value);
QEL_CAM_BASE_API int QelCamBase_SetFloatValue(void* handle, const char* name, double value);
QEL_CAM_BASE_API int QelCamBase_SetBoolValue(void* handle, const char* name, bool value);
QEL_CAM_BASE_API int QelCamBase_SetEnumValue(void* handle, const char* name, int64_t value);
QEL_CAM_BASE_API int QelCamBase_SetEnumValueByString(void* handle, const char* name, const char* entry);
QEL_CAM_BASE_API int QelCamBase_SetStringValue(void* handle, const char* name, const char* value);
QEL_CAM_BASE_API int QelCamBase_SetCommandValue(void* handle, const char* name);
QEL_CAM_BASE_API int QelCamBase_GetNodeType(void* handle, const char* name, int* type);
QEL_CAM_BASE_API int QelCamBase_GetNodeNameSpace(void* handle, const char* name, int* nameSpace);
QEL_CAM_BASE_API int QelCamBase_GetNodeVisibility(void* handle, const char* name, int* visibility);
QEL_CAM_BASE_API int QelCamBase_GetNodeAccessMode(void* handle, const char* name, int* accessMode);
QEL_CAM_BASE_API int QelCamBase_GetNode(void* handle, const char* name, int* type, int* nameSpace, int* visibility,
                                        int* accessMode);
QEL_CAM_BASE_API int QelCamBase_GetNodes(void* handle, _QEL_NODE_INFO_* nodes, unsigned int* count);

QEL_CAM_BASE_API int QelCamBase_GetIntValueEx(void* handle, QelXmlSource kind, const char* name,
                                              _QEL_INT_VALUE_* value);
QEL_CAM_BASE_API int QelCamBase_GetFloatValueEx(void* handle, QelXmlSource kind, const char* name,
                                                _QEL_FLOAT_VALUE_* value);
QEL_CAM_BASE_API int QelCamBase_GetBoolValueEx(void* handle, QelXmlSource kind, const char* name, bool* value);
QEL_CAM_BASE_API int QelCamBase_GetEnumValueEx(void* handle, QelXmlSource kind, const char* name,
                                               _QEL_ENUM_VALUE_* value);
QEL_CAM_BASE_API int QelCamBase_GetStringValueEx(void* handle, QelXmlSource kind, const char* name, char* value);
QEL_CAM_BASE_API int QelCamBase_SetIntValueEx(void* handle, QelXmlSource kind, const char* name, int64_t value);
QEL_CAM_BASE_API int QelCamBase_SetFloatValueEx(void* handle, QelXmlSource kind, const char* name, double value);
QEL_CAM_BASE_API int QelCamBase_SetBoolValueEx(void* handle, QelXmlSource kind, const char* name, bool value);
QEL_CAM_BASE_API int QelCamBase_SetEnumValueEx(void* handle, QelXmlSource kind, const char* name, int64_t value);
QEL_CAM_BASE_API int QelCamBase_SetEnumValueByStringEx(void* handle, QelXmlSource kind, const char* name,
                                                       const char* entry);
QEL_CAM_BASE_API int QelCamBase_SetStringValueEx(void* handle, QelXmlSource kind, const char* name, const char* value);
QEL_CAM_BASE_API int QelCamBase_SetCommandValueEx(void* handle, QelXmlSource kind, const char* name);
QEL_CAM_BASE_API int QelCamBase_GetNodeTypeEx(void* handle, QelXmlSource kind, const char* name, int* type);
QEL_CAM_BASE_API int QelCamBase_GetNodeNameSpaceEx(void* handle, QelXmlSource kind, const char* name, int* nameSpace);
QEL_CAM_BASE_API int QelCamBase_GetNodeVisibilityEx(void* handle, QelXmlSource kind, const char* name, int* visibility);
QEL_CAM_BASE_API int QelCamBase_GetNodeAccessModeEx(void* handle, QelXmlSource kind, const char* name, int* accessMode);
QEL_CAM_BASE_API int QelCamBase_GetNodeEx(void* handle, QelXmlSource kind, const char* name, int* type, int* nameSpace,
                                          int* visibility, int* accessMode);
QEL_CAM_BASE_API int QelCamBase_GetNodesEx(void* handle, QelXmlSource kind, _QEL_NODE_INFO_* nodes,
                                           unsigned int* count);

/* Parameter files (the plain functions use the default node map and show no parameter in their call line). ---- */

/* 100100040 without a description of that node map, 100100047 when it lists no node, 100100034 when the file
 * cannot be written (an old file stays whole). */
QEL_CAM_BASE_API int QelCamBase_FeatureSave(void* handle, const char* path);
QEL_CAM_BASE_API int QelCamBase_FeatureSaveEx(void* handle, QelXmlSource kind, const char* path);
/* Sets "OffsetX" and "OffsetY" to 0, then the file's values. 100100047 when the file yields no node entry (nothing
 * is changed then), 100100030 when no value could be applied. */
QEL_CAM_BASE_API int QelCamBase_FeatureLoad(void* handle, const char* path);
QEL_CAM_BASE_API int QelCamBase_FeatureLoadEx(void* handle, QelXmlSource kind, const char* path);

/* Recording through the recording plug-in; start, frames and stop of one device come from one thread at a time. */

/* Every field must be set (100100002); a second start restarts the same recorder with the new record. */
QEL_CAM_BASE_API int QelCamBase_StartRecord(void* handle, _QEL_RECORD_PARAM_ param);
/* Records one payload (mono formats as Mono8, others as colour); the payload stays the caller's. */
QEL_CAM_BASE_API int QelCamBase_InputOneFrame(void* handle, void* payload);
QEL_CAM_BASE_API int QelCamBase_StopRecord(void* handle);

/* Payloads. -------------------------------------------------------------------------------------------------- */

QEL_CAM_BASE_API int QelCamBase_Payload_GetAttribute(void* payload, _QEL_PAYLOAD_ATTRIBUTE_* attribute);
/* Chunk values only when the device had one to six chunks enabled at its start and the frame has seven chunks. */
QEL_CAM_BASE_API int QelCamBase_Payload_GetAttributeEx(void* payload, _QEL_PAYLOAD_ATTRIBUTE_EX_* attribute);
QEL_CAM_BASE_API int QelCamBase_Payload_GetImage(void* payload, unsigned char** pixels);
/* *size: the bytes from the first pixel on that the frame actually brought. */
QEL_CAM_BASE_API int QelCamBase_Payload_GetImageSize(void* payload, uint64_t* size);
/* At most QEL_CAM_MAX_CHUNKS entries, the payload's first chunks in their order. */
QEL_CAM_BASE_API int QelCamBase_Payload_GetChunkList(void* payload, _QEL_CHUNK_LIST_* list);
/* imageInfo is &attribute.nWidth of a _QEL_PAYLOAD_ATTRIBUTE_. dst null: *dstSize receives the size needed.
 * 100100052 for a target outside Mono8, Mono8s, Mono16, RGB8, BGR8, RGB16, BGR16 (0: Mono8 or RGB8 by the source),
 * 100100073 for a short target, 100100002 for a size beyond 64 bits. */
QEL_CAM_BASE_API int QelCamBase_Payload_ConvertImage(const void* imageInfo, const void* src,
                                                     unsigned int dstPixelFormat, void* dst, size_t* dstSize,
                                                     uint8_t flag);
QEL_CAM_BASE_API int QelCamBase_Payload_ConvertImageEx(const void* imageInfo, const void* src,
                                                       unsigned int dstPixelFormat, void* dst, size_t* dstSize,
                                                       uint8_t flag, int extra);
/* Pixels of a PFNC format, UTF-8 path, width and height (each at most INT32_MAX); 100100001 while the image-saving
 * plug-in cannot be loaded. */
QEL_CAM_BASE_API int QelCamBase_Payload_SaveImage(const void* data, int pixelFormat, const void* path, uint64_t width,
                                                  uint64_t height);

/* 3D payloads; these write no log lines. A scale that would divide by zero gives 100100060. ----------------------- */

QEL_CAM_BASE_API int QelCamBase_Payload_LP3D_GetImage(void* payload, unsigned char** pixels);
QEL_CAM_BASE_API int QelCamBase_Payload_LP3D_GetPointCounts(void* payload, int* count);
QEL_CAM_BASE_API int QelCamBase_Payload_LP3D_GetContour(void* payload, int type, void* values,
                                                        const void* invalidValue);
QEL_CAM_BASE_API int QelCamBase_Payload_LP3D_GetGray(void* payload, unsigned char* grey);
QEL_CAM_BASE_API int QelCamBase_Payload_LP3D_GetMeta(void* payload, _QEL_LP3D_META_* meta);
QEL_CAM_BASE_API int QelCamBase_Payload_SL3D_GetMeta(void* payload, _QEL_SL3D_META_* meta);
QEL_CAM_BASE_API int QelCamBase_Payload_SL3D_GetData(void* payload, int kind, _QEL_SL3D_DATA_* data);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QEL_CAM_BASE_H */

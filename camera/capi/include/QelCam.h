#ifndef QEL_CAM_H
#define QEL_CAM_H
/*
 * The flat camera API that programs link (QelCam). Every function returns a status code of QelCamDefines.h
 * (0 on success) unless it says otherwise; a function taking a device handle answers 100100002 (or false) for a
 * null or unknown handle before anything else. Any thread may call any function, but a handle must not be deleted
 * while another call on it runs, and a payload must not be freed while it is being read.
 */

#include <QelCamDefines.h>

#define QEL_CAM_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Discovery and device handles. ------------------------------------------------------------------------------- */

/* Fills list with up to 256 records of the transports in tlMask (an OR of QelCamTLType bits, 0 for all). */
QEL_CAM_API int QelCam_DiscoveryDevices(_QEL_DEVICE_INFO_LIST_* list, unsigned int tlMask);
/* Makes (or finds again) the handle for a record of the last discovery that found devices. 100100002 for a null
 * argument, a record without device id, or one without serial that is not a GigE one; 100100011, with *handle
 * null, when the device is not in that discovery or cannot be made. */
QEL_CAM_API int QelCam_CreateDevice(void** handle, const _QEL_DEVICE_INFO_* info);
/* The handle is unknown at once; the call then waits for the calls still running on it and destroys the device,
 * releasing payloads still out. 100100006 from inside one of the device's own callbacks. */
QEL_CAM_API int QelCam_DeleteDevice(void* handle);

/* IP change, versions, log path. ------------------------------------------------------------------------------ */

/* Addresses with the first octet in the lowest byte. */
QEL_CAM_API int QelCam_Gige_ModifyCamIp(const char* serial, uint32_t ip, uint32_t mask, uint32_t gateway);
/* Addresses as dotted-quad texts. */
QEL_CAM_API int QelCam_Gige_ModifyCamIpEx(const char* serial, const char* ip, const char* mask, const char* gateway);
/* Both answer the version packed one byte per component, major first (0x02000000 is 2.0.0.0). */
QEL_CAM_API int QelCam_GetDriverVersion(void);
QEL_CAM_API int QelCam_GetSDKVersion(void);
/* Moves an active SDK log to that file; 100100002 when it cannot be written (the log stays where it was). */
QEL_CAM_API int QelCam_SetSDKLogPath(const char* path);

/* Callbacks; a null callback ends the calls. A callback must not close or delete its own device (100100006). --- */

QEL_CAM_API int QelCam_RegisterEventCallback(void* handle, QelCamEventCallback callback, void* user);
/* The callback runs on the thread that changed the node, inside the node map's lock (see QelCamDefines.h). */
QEL_CAM_API int QelCam_RegisterNodesUpdateCallBack(void* handle, QelCamNodesUpdateCallback callback, void* user);
/* Refused while grabbing. With autoFree non-zero the SDK frees each payload once the callback returns. */
QEL_CAM_API int QelCam_RegisterPayloadCallBack(void* handle, QelCamPayloadCallback callback, void* user, int autoFree);

/* Open and close. --------------------------------------------------------------------------------------------- */

QEL_CAM_API int QelCam_OpenDevice(void* handle);
QEL_CAM_API int QelCam_CloseDevice(void* handle);
QEL_CAM_API bool QelCam_IsDeviceOpen(void* handle);
/* The serial link of a Camera Link camera. */
QEL_CAM_API int QelCam_CL_OpenCam(void* handle);
QEL_CAM_API int QelCam_CL_CloseCam(void* handle);
QEL_CAM_API bool QelCam_CL_IsCamOpen(void* handle);

/* Acquisition. ------------------------------------------------------------------------------------------------ */

QEL_CAM_API int QelCam_StartGrabbing(void* handle);
QEL_CAM_API int QelCam_StopGrabbing(void* handle);
QEL_CAM_API bool QelCam_IsGrabbing(void* handle);
/* Waits up to the grab timeout for the next payload. A payload may come with a non-zero code: free every non-null
 * payload received. Three codes leave the device grabbing, and a program calls again after them:
 *   100100024 (QelCam_ErrGrabTimeout)      no frame came within the grab timeout;
 *   100100053 (QelCam_ErrImageIncomplete)  this frame was lost: it misses data, and comes with its payload;
 *   100100057 (QelCam_ErrImageOutOfBounds) this frame was lost: the image its stream leader announced does not fit
 *                                          the bytes that came (a damaged or forged leader), so it was dropped
 *                                          unread and no payload comes.
 * Other non-zero codes say why no frame could be taken (not open, not grabbing, a failure of the stream). */
QEL_CAM_API int QelCam_Grab(void* handle, void** payload);
QEL_CAM_API int QelCam_FreePayload(void* handle, void* payload);
QEL_CAM_API int QelCam_ClearPayloadBuffer(void* handle);

/* Grab settings and statistics. ------------------------------------------------------------------------------- */

QEL_CAM_API int QelCam_GetGrabStrategy(void* handle, QelCamGrabStrategy* strategy);
QEL_CAM_API int QelCam_SetGrabStrategy(void* handle, QelCamGrabStrategy strategy);
QEL_CAM_API int QelCam_GetGrabTimeout(void* handle, unsigned int* milliseconds);
QEL_CAM_API int QelCam_SetGrabTimeout(void* handle, unsigned int milliseconds); /* 10 to 600000 */
QEL_CAM_API int QelCam_GetGrabBufferCount(void* handle, int* count);
QEL_CAM_API int QelCam_SetGrabBufferCount(void* handle, unsigned int count); /* at least 2 */
QEL_CAM_API int QelCam_GetNetTransInfo(void* handle, _QEL_NET_TRANS_INFO_* info);
QEL_CAM_API int QelCam_LP3D_SetGrabType(void* handle, QelCamGrabModeLP3D mode);

/* Node values of the default node map (Card for Camera Link devices, Camera otherwise). --------------------- */

QEL_CAM_API int QelCam_GetIntValue(void* handle, const char* name, _QEL_INT_VALUE_* value);
QEL_CAM_API int QelCam_SetIntValue(void* handle, const char* name, int64_t value);
QEL_CAM_API int QelCam_GetFloatValue(void* handle, const char* name, _QEL_FLOAT_VALUE_* value);
QEL_CAM_API int QelCam_SetFloatValue(void* handle, const char* name, double value);
QEL_CAM_API int QelCam_GetBoolValue(void* handle, const char* name, bool* value);
QEL_CAM_API int QelCam_SetBoolValue(void* handle, const char* name, bool value);
/* value: QEL_CAM_STRING_VALUE_SIZE bytes; longer texts are cut. */
QEL_CAM_API int QelCam_GetStringValue(void* handle, const char* name, char* value);
QEL_CAM_API int QelCam_SetStringValue(void* handle, const char* name, const char* value);
QEL_CAM_API int QelCam_GetEnumValue(void* handle, const char* name, _QEL_ENUM_VALUE_* value);
QEL_CAM_API int QelCam_SetEnumValue(void* handle, const char* name, int64_t value);
QEL_CAM_API int QelCam_SetEnumValueByString(void* handle, const char* name, const char* entry);
QEL_CAM_API int QelCam_SetCommandValue(void* handle, const char* name);

/* Node values by node-map kind. ------------------------------------------------------------------------------- */

QEL_CAM_API int QelCam_GetIntValueEx(void* handle, QelXmlSource kind, const char* name, _QEL_INT_VALUE_* value);
QEL_CAM_API int QelCam_SetIntValueEx(void* handle, QelXmlSource kind, const char* name, int64_t value);
QEL_CAM_API int QelCam_GetFloatValueEx(void* handle, QelXmlSource kind, const char* name, _QEL_FLOAT_VALUE_* value);
QEL_CAM_API int QelCam_SetFloatValueEx(void* handle, QelXmlSource kind, const char* name, double value);
QEL_CAM_API int QelCam_GetBoolValueEx(void* handle, QelXmlSource kind, const char* name, bool* value);
QEL_CAM_API int QelCam_SetBoolValueEx(void* handle, QelXmlSource kind, const char* name, bool value);
QEL_CAM_API int QelCam_GetStringValueEx(void* handle, QelXmlSource kind, const char* name, char* value);
QEL_CAM_API int QelCam_SetStringValueEx(void* handle, QelXmlSource kind, const char* name, const char* value);
QEL_CAM_API int QelCam_GetEnumValueEx(void* handle, QelXmlSource kind, const char* name, _QEL_ENUM_VALUE_* value);
QEL_CAM_API int QelCam_SetEnumValueEx(void* handle, QelXmlSource kind, const char* name, int64_t value);
QEL_CAM_API int QelCam_SetEnumValueByStringEx(void* handle, QelXmlSource kind, const char* name, const char* entry);
QEL_CAM_API int QelCam_SetCommandValueEx(void* handle, QelXmlSource kind, const char* name);

/* Node information. The property outputs take the QelCamNode* enumerations. ---------------------------------- */

/* Two calls: with nodes null *count receives the number of nodes; then with *count records it fills them in
 * depth-first order from "Root" (at most *count; a short array is not an error). */
QEL_CAM_API int QelCam_GetNodes(void* handle, _QEL_NODE_INFO_* nodes, unsigned int* count);
QEL_CAM_API int QelCam_GetNode(void* handle, const char* name, int* type, int* nameSpace, int* visibility,
                               int* accessMode);
QEL_CAM_API int QelCam_GetNodeType(void* handle, const char* name, int* type);
QEL_CAM_API int QelCam_GetNodeNameSpace(void* handle, const char* name, int* nameSpace);
QEL_CAM_API int QelCam_GetNodeVisibility(void* handle, const char* name, int* visibility);
QEL_CAM_API int QelCam_GetNodeAccessMode(void* handle, const char* name, int* accessMode);
QEL_CAM_API int QelCam_GetNodesEx(void* handle, QelXmlSource kind, _QEL_NODE_INFO_* nodes, unsigned int* count);
QEL_CAM_API int QelCam_GetNodeEx(void* handle, QelXmlSource kind, const char* name, int* type, int* nameSpace,
                                 int* visibility, int* accessMode);
QEL_CAM_API int QelCam_GetNodeTypeEx(void* handle, QelXmlSource kind, const char* name, int* type);
QEL_CAM_API int QelCam_GetNodeNameSpaceEx(void* handle, QelXmlSource kind, const char* name, int* nameSpace);
QEL_CAM_API int QelCam_GetNodeVisibilityEx(void* handle, QelXmlSource kind, const char* name, int* visibility);
QEL_CAM_API int QelCam_GetNodeAccessModeEx(void* handle, QelXmlSource kind, const char* name, int* accessMode);

/* Parameter files. -------------------------------------------------------------------------------------------- */

QEL_CAM_API int QelCam_FeatureSave(void* handle, const char* path);
QEL_CAM_API int QelCam_FeatureLoad(void* handle, const char* path);
QEL_CAM_API int QelCam_FeatureSaveEx(void* handle, QelXmlSource kind, const char* path);
QEL_CAM_API int QelCam_FeatureLoadEx(void* handle, QelXmlSource kind, const char* path);

/* Recording. -------------------------------------------------------------------------------------------------- */

QEL_CAM_API int QelCam_StartRecord(void* handle, _QEL_RECORD_PARAM_ param);
/* Records one payload from QelCam_Grab; the payload stays the caller's. */
QEL_CAM_API int QelCam_InputOneFrame(void* handle, void* payload);
QEL_CAM_API int QelCam_StopRecord(void* handle);

/* Payloads. These take no handle and log only failures; a pointer that is not a payload handed out and not yet
 * given back is refused (100100002) without being read. ------------------------------------------------------ */

QEL_CAM_API int QelCam_Payload_GetAttribute(void* payload, _QEL_PAYLOAD_ATTRIBUTE_* attribute);
QEL_CAM_API int QelCam_Payload_GetAttributeEx(void* payload, _QEL_PAYLOAD_ATTRIBUTE_EX_* attribute);
/* *pixels: the first pixel, inside the payload's buffer. */
QEL_CAM_API int QelCam_Payload_GetImage(void* payload, unsigned char** pixels);
/* *size: the bytes from the first pixel on that the frame actually brought. A reader of the pixels checks the
 * image's extent (width, height, padding and format of the attribute record) against it before it reads. */
QEL_CAM_API int QelCam_Payload_GetImageSize(void* payload, uint64_t* size);
QEL_CAM_API int QelCam_Payload_GetChunkList(void* payload, _QEL_CHUNK_LIST_* list);
/* imageInfo is &attribute.nWidth of a _QEL_PAYLOAD_ATTRIBUTE_. dstPixelFormat 0 picks Mono8 for mono sources and
 * RGB8 (delivered blue first) for the others. With dst null only *dstSize is set to the size needed. */
QEL_CAM_API int QelCam_Payload_ConvertImage(const void* imageInfo, const void* src, unsigned int dstPixelFormat,
                                            void* dst, size_t* dstSize, uint8_t flag);
/* As QelCam_Payload_ConvertImage, through the extended conversion; extra 0, 1 or 2. */
QEL_CAM_API int QelCam_Payload_ConvertImageEx(const void* imageInfo, const void* src, unsigned int dstPixelFormat,
                                              void* dst, size_t* dstSize, uint8_t flag, int extra);
/* Saves pixels of the given PFNC format to a file (UTF-8 path, the format by its extension) through the
 * image-saving plug-in; width and height at most INT32_MAX. 100100001 while the plug-in cannot be loaded. */
QEL_CAM_API int QelCam_Payload_SaveImage(const void* data, int pixelFormat, const void* path, uint64_t width,
                                         uint64_t height);

/* 3D payloads; these write no log lines. Ask the point count first: outputs are written one value (or grey byte)
 * per point. ---------------------------------------------------------------------------------------------------- */

QEL_CAM_API int QelCam_Payload_LP3D_GetPointCounts(void* payload, int* count);
/* type: 0 uchar, 1 char, 2 ushort, 3 short, 4 int, 5 float, 6 double; invalidValue (of that type, may be null)
 * replaces points without depth. Float and double heights need a scale that divides (else 100100060). */
QEL_CAM_API int QelCam_Payload_LP3D_GetContour(void* payload, int type, void* values, const void* invalidValue);
QEL_CAM_API int QelCam_Payload_LP3D_GetGray(void* payload, unsigned char* grey);
QEL_CAM_API int QelCam_Payload_LP3D_GetImage(void* payload, unsigned char** pixels);
QEL_CAM_API int QelCam_Payload_LP3D_GetMeta(void* payload, _QEL_LP3D_META_* meta);
QEL_CAM_API int QelCam_Payload_SL3D_GetMeta(void* payload, _QEL_SL3D_META_* meta);
/* The first image block of the given kind (see QEL_CAM_SL3D_*). */
QEL_CAM_API int QelCam_Payload_SL3D_GetData(void* payload, int kind, _QEL_SL3D_DATA_* data);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QEL_CAM_H */

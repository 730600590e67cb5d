#ifndef QEL_CAM_DEFINES_H
#define QEL_CAM_DEFINES_H
/*
 * Records, enumerations, callback types and status codes of the flat camera API (QelCam_ / QelCamBase_).
 * Other libraries read these records at fixed offsets and copy them whole, so every layout below is part of the
 * binary interface: the static assertions at the end pin each size and field offset. The header compiles as C11
 * and as C++17; all records are little-endian with natural alignment.
 */

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

/* ---------------------------------------------------------------------------------------------------------------
 * Status codes: 0 is success; every other code is positive. 100120001 and up report a transport-layer failure.
 * ------------------------------------------------------------------------------------------------------------- */
typedef enum QelCamStatus {
    QelCam_Ok = 0,
    QelCam_ErrInitObject = 100100001,         /* "Incorrect initialization object" */
    QelCam_ErrParameter = 100100002,          /* "Parameter is invalid" */
    QelCam_ErrSdkVersion = 100100003,         /* "SDK version mismatch" */
    QelCam_ErrUnknown = 100100004,            /* "Unknow error" */
    QelCam_ErrSearchCamera = 100100005,       /* "Failed to search Camera" */
    QelCam_ErrCallConflict = 100100006,       /* "Function or interface call conflict" */
    QelCam_ErrModifyIp = 100100007,           /* "Failed to modify camera ip address" */
    QelCam_ErrModifyPersistentIp = 100100008, /* "Failed to modify persistent camera ip address" */
    QelCam_ErrCreateCamera = 100100009,       /* "Failed to create a camera object" */
    QelCam_ErrOperationException = 100100010, /* "Camera operation exception" */
    QelCam_ErrCameraNotFound = 100100011,     /* "Cannot to find Camera" */
    QelCam_ErrCameraOffline = 100100012,      /* "Camera is offline" */
    QelCam_ErrOpenCamera = 100100013,         /* "Failed to open camera" */
    QelCam_ErrCameraMismatchAcq = 100100014,  /* "Camera mismatch witch ACQ" */
    QelCam_ErrNotSupported = 100100015,       /* "Camera does not support" */
    QelCam_ErrNotOpen = 100100016,            /* "Camera isn't open" */
    QelCam_ErrAlreadyOpen = 100100017,        /* "Camera allready open" */
    QelCam_ErrCameraOccupied = 100100018,     /* "Camera occupied by another device" */
    QelCam_ErrCameraRemoved = 100100019,      /* "The camera was removed" */
    QelCam_ErrStartGrab = 100100020,          /* "Failed to start grab" */
    QelCam_ErrNotGrabbing = 100100021,        /* "Camera isn't grabbing" */
    QelCam_ErrGrabbing = 100100022,           /* "Camera is grabbing" */
    QelCam_ErrGrabFailed = 100100023,         /* "Camera grab failed" */
    QelCam_ErrGrabTimeout = 100100024,        /* "Grab image timeout" */
    QelCam_ErrWaitTrigger = 100100025,        /* "Wait for trigger failed" */
    QelCam_ErrSoftwareTrigger = 100100026,    /* "Failed to set software trigger" */
    QelCam_ErrGrabException = 100100027,      /* "Camera grab image exception" */
    QelCam_ErrCaptureInterrupted = 100100028, /* "Capture interrupted" */
    QelCam_ErrCaptureBuffer = 100100029,      /* "Insufficient buffer for capture" */
    QelCam_ErrSetValue = 100100030,           /* "Failed to set parameter value" */
    QelCam_ErrGetValue = 100100031,           /* "Failed to Get parameter value" */
    QelCam_ErrSendCommand = 100100032,        /* "Failed to send command" */
    QelCam_ErrAck = 100100033,                /* "Get ACK failed, maybe result of wrong IP" */
    QelCam_ErrConfigFile = 100100034,         /* "Open camera configuration file error" */
    QelCam_ErrXmlType = 100100040,            /* "XML type error" */
    QelCam_ErrNodeName = 100100041,           /* "Node name is invalid" */
    QelCam_ErrNodeNotReadable = 100100042,    /* "Node is forbidden to read" */
    QelCam_ErrNodeNotWritable = 100100043,    /* "Node is forbidden to write" */
    QelCam_ErrNodeTypeInvalid = 100100044,    /* "Node type is invalid" */
    QelCam_ErrNodeTypeMismatch = 100100045,   /* "Node type is unmatched" */
    QelCam_ErrNodeValue = 100100046,          /* "The value of node is wrong" */
    QelCam_ErrNodeMap = 100100047,            /* "Failed to access the node map" */
    QelCam_ErrRootNode = 100100048,           /* "Failed to get root node" */
    QelCam_ErrTraverseNodes = 100100049,      /* "Failed to traverse nodes" */
    QelCam_ErrImageData = 100100050,          /* "Image data is invalid" */
    QelCam_ErrCreateImageFile = 100100051,    /* "Failed to create image file" */
    QelCam_ErrImageType = 100100052,          /* "Image type does not support" */
    QelCam_ErrImageIncomplete = 100100053,    /* "Grab Image not complete" */
    QelCam_ErrConvertImage = 100100054,       /* "Failed to convert to image" */
    QelCam_ErrImageFormat = 100100055,        /* "Image format is wrong" */
    QelCam_ErrImageProperties = 100100056,    /* "Failed to get image properties" */
    QelCam_ErrImageOutOfBounds = 100100057,   /* "Image data out of bounds" */
    QelCam_ErrRecordFrame = 100100058,        /* the recorder refused a frame; no text of its own */
    QelCam_ErrChunkEmpty = 100100060,         /* "Chunk data is empty" */
    QelCam_ErrChunkLength = 100100061,        /* "Chunk data length is abnormal" */
    QelCam_ErrChunkParse = 100100062,         /* "Chunk parsing exception" */
    QelCam_ErrMemoryAlloc = 100100070,        /* "Memory allocation failed" */
    QelCam_ErrAppendBuffer = 100100071,       /* "Failed to append buffer" */
    QelCam_ErrResourceExhausted = 100100072,  /* "System resource exhausted" */
    QelCam_ErrTargetTooSmall = 100100073,     /* "Insufficient memory length at the target address" */
    QelCam_ErrCtiObject = 100120001,          /* "Failed to get CTI object" */
    QelCam_ErrPortNull = 100120002,           /* "Failed to get any port (...) is null" */
    QelCam_ErrIfPort = 100120003,             /* "Failed to get IF port" */
    QelCam_ErrDevicePort = 100120004,         /* "Failed to get device port" */
    QelCam_ErrStreamPort = 100120005,         /* "Failed to get device data stream port" */
    QelCam_ErrStream = 100120006,             /* "Failed to get device data stream" */
    QelCam_ErrStreamCountZero = 100120007,    /* "Device data stream count is zero" */
    QelCam_ErrStreamId = 100120008,           /* "Failed to get device data stream ID" */
    QelCam_ErrOpenStream = 100120009,         /* "Failed to open data stream" */
    QelCam_ErrNodeMapNull = 100120010,        /* "Device nodemap is null" */
    QelCam_ErrPayloadSize = 100120011,        /* "Invalid payload size" */
    QelCam_ErrRegisterImageEvent = 100120012, /* "Failed to register image event" */
    QelCam_ErrCti = 100120013,                /* "CTI error" */
    QelCam_ErrDataStream = 100120014,         /* "DS error" */
    QelCam_ErrGenTLEvent = 100120015,         /* "GenTL Event error" */
    QelCam_ErrBuffer = 100120016              /* "Buf error" */
} QelCamStatus;

/* ---------------------------------------------------------------------------------------------------------------
 * Enumerations. All are 32-bit values in records and arguments.
 * ------------------------------------------------------------------------------------------------------------- */

/* Transport of a device; bits combine into a discovery mask, where a mask of 0 means every transport. */
typedef enum QelCamTLType {
    QelCam_TLType_Unknown = 0,
    QelCam_TLType_Gige = 0x1,
    QelCam_TLType_Usb3 = 0x2,
    QelCam_TLType_CL = 0x4,
    QelCam_TLType_CXP = 0x8,
    QelCam_TLType_IIDC = 0x10,
    QelCam_TLType_UVC = 0x20,
    QelCam_TLType_CLHS = 0x40,
    QelCam_TLType_Ethernet = 0x80,
    QelCam_TLType_PCI = 0x100,
    /* a Camera Link camera reached through its serial port alone, without a frame grabber */
    QelCam_TLType_CL_CAM_ONLY = 0x8000
} QelCamTLType;

/* Kind of device in a device-info record. There is no value 1. */
typedef enum QelCamDeviceType {
    QelCam_DeviceType_Unknown = 0,
    QelCam_DeviceType_2D = 2,
    QelCam_DeviceType_3DLP = 3, /* 3D line profile */
    QelCam_DeviceType_3DFP = 4,
    QelCam_DeviceType_3DLS = 5
} QelCamDeviceType;

/* Node-map kind: which GenICam node map an Ex node function addresses. */
typedef enum QelXmlSource {
    QelCam_DeviceXml_Camera = 0, /* the remote device, the camera's own node map */
    QelCam_DeviceXml_Card = 1,   /* the producer's local device module, such as a frame grabber */
    QelCam_DeviceXml_TL = 2,     /* the producer's system module */
    QelCam_DeviceXml_IF = 3,     /* the interface module */
    QelCam_DeviceXml_DS = 4      /* the data stream module */
} QelXmlSource;

typedef enum QelCamGrabStrategy {
    QelCam_GrabStrategy_OneByOne = 0, /* every frame in turn */
    QelCam_GrabStrategy_Latest = 1,   /* only the newest frame is held */
    QelCam_GrabStrategy_Upcoming = 2  /* the held frame is dropped and the next one awaited */
} QelCamGrabStrategy;

/* What a 3D line-profile camera delivers. */
typedef enum QelCamGrabModeLP3D {
    QelCam_GrabMode_LP3D_None = 0,
    QelCam_GrabMode_LP3D_Image = 1,
    QelCam_GrabMode_LP3D_Contour = 2,
    QelCam_GrabMode_LP3D_BatchContour = 3
} QelCamGrabModeLP3D;

/* How a payload is to be read, from the device type and, for a line-profile camera, its grab mode. */
typedef enum QelCamPayloadMode {
    QelCam_PayloadMode_Unknown = 0,
    QelCam_PayloadMode_2D = 1,
    QelCam_PayloadMode_Image = 11,
    QelCam_PayloadMode_Contour = 12,
    QelCam_PayloadMode_BatchContour = 13,
    QelCam_PayloadMode_ACC = 21,
    QelCam_PayloadMode_FP3D = 31,
    QelCam_PayloadMode_LS3D = 41
} QelCamPayloadMode;

/* The numbering of GenApi's access modes. Callers treat RO, WO and RW as present and WO and RW as writable. */
typedef enum QelCamNodeAccessMode {
    QelCam_NodeAccessMode_NI = 0, /* not implemented */
    QelCam_NodeAccessMode_NA = 1, /* not available */
    QelCam_NodeAccessMode_WO = 2,
    QelCam_NodeAccessMode_RO = 3,
    QelCam_NodeAccessMode_RW = 4,
    QelCam_NodeAccessMode_Unknown = 5,
    QelCam_NodeAccessMode_CycleDetect = 6
} QelCamNodeAccessMode;

typedef enum QelCamNodeNameSpace {
    QelCam_NodeNameSpace_Custom = 0,
    QelCam_NodeNameSpace_Standard = 1,
    QelCam_NodeNameSpace_Unknown = 2
} QelCamNodeNameSpace;

typedef enum QelCamNodeType {
    QelCam_NodeType_Unknown = 0,
    QelCam_NodeType_Bool = 1,
    QelCam_NodeType_Int = 2,
    QelCam_NodeType_Float = 3,
    QelCam_NodeType_Enum = 4,
    QelCam_NodeType_Cmd = 5,
    QelCam_NodeType_String = 6,
    QelCam_NodeType_Category = 7,
    QelCam_NodeType_Register = 8
} QelCamNodeType;

typedef enum QelCamNodeVisibility {
    QelCam_NodeVisibility_Beginner = 0,
    QelCam_NodeVisibility_Expert = 1,
    QelCam_NodeVisibility_Guru = 2,
    QelCam_NodeVisibility_Invisible = 3,
    QelCam_NodeVisibility_Unknown = 99
} QelCamNodeVisibility;

/* Limits of the fixed-size records. */
#define QEL_CAM_MAX_DEVICE_NUM 256     /* records in a device-info list */
#define QEL_CAM_MAX_ENUM_ENTRIES 64    /* entries in an enumeration value record */
#define QEL_CAM_MAX_CHUNKS 256         /* entries in a chunk list */
#define QEL_CAM_STRING_VALUE_SIZE 1024 /* the caller's buffer for a String node value, terminator included */

/* Event ids raised by the SDK itself; other ids are the camera's own (16-bit GenTL remote-device events). */
#define QEL_CAM_EVENT_DEVICE_LOST 1001     /* the camera went offline */
#define QEL_CAM_EVENT_PAYLOAD_DROPPED 5001 /* a payload not yet taken by the callback was replaced; value2 = its id */

/* ---------------------------------------------------------------------------------------------------------------
 * Device-info record and list. Texts are 8-bit and zero-terminated within their field unless a field says
 * otherwise; IPv4 values hold the first octet of the dotted form in their lowest byte.
 * ------------------------------------------------------------------------------------------------------------- */

/* Transport block of a GigE Vision device (tlType 1). */
typedef struct _QEL_GIGE_DEVICE_INFO_ {
    char accessStatus; /* '0' read-write, '1' read-only or busy, '2' other, '3' unknown or no access */
    char displayName[64];
    char manufacturerName[32];
    char modelName[32];
    char deviceVersion[32];
    char userDefinedName[16]; /* a name of 16 bytes or more fills the field without a terminator */
    char serialNumber[16];    /* so does a serial number: read both up to the field's end */
    uint8_t macAddress[6]; /* in the order the MAC text writes them */
    uint8_t reserved0;
    uint32_t currentIp;
    uint32_t currentSubnetMask;
    uint32_t defaultGateway;
    uint32_t adapterIp; /* the PC's adapter through which the camera was found */
    uint32_t adapterMask;
    char adapterName[260];
    uint8_t reserved1[1568];
} _QEL_GIGE_DEVICE_INFO_;

/* Transport block of a USB3 Vision device (tlType 2). */
typedef struct _QEL_USB3_DEVICE_INFO_ {
    char accessStatus; /* as for GigE */
    char displayName[64];
    char manufacturerName[64];
    char modelName[64];
    char deviceVersion[64];
    char userDefinedName[64]; /* a name of 64 bytes or more fills the field without a terminator */
    char serialNumber[64];    /* so does a serial number */
    char deviceGuid[64];       /* the part of the device id after its first space */
    char producerInfo1100[64]; /* decimal text */
    char producerInfo1101[64]; /* decimal text */
    uint8_t reserved[1471];
} _QEL_USB3_DEVICE_INFO_;

/* Transport block of a Camera Link device (tlType 4 and 0x8000). */
typedef struct _QEL_CL_DEVICE_INFO_ {
    char accessStatus; /* always 0 */
    char displayName[64];
    char manufacturerName[64];
    char modelName[64];
    char deviceVersion[64];
    char userDefinedName[64];
    char serialNumber[64];
    uint8_t clInfo21;
    uint8_t clSerialLink; /* 1 when the camera can be reached over its Camera Link serial link */
    uint8_t reserved0;
    uint32_t clInfo30; /* for a camera found through its serial port, the port's baud rate */
    char clInfo23[64];
    char clInfo24[64];
    char clInfo25[64];
    char clInfo26[64];
    char clInfo27[64];
    char grabberSerialKey[64]; /* serial port id, or "VYKMV#CL_GRABBER#SERIAL" + the grabber's serial */
    char clInfo28[256];        /* protocol driver id */
    uint8_t reserved1[1016];
} _QEL_CL_DEVICE_INFO_;

typedef struct _QEL_DEVICE_INFO_ {
    uint32_t tlType; /* QelCamTLType */
    int32_t devType; /* QelCamDeviceType */
    char devId[256]; /* the GenTL device id; the key of QelCam_CreateDevice */
    union {
        _QEL_GIGE_DEVICE_INFO_ gige;
        _QEL_USB3_DEVICE_INFO_ usb3;
        _QEL_CL_DEVICE_INFO_ cl;
        uint8_t bytes[2048];
    } transport; /* chosen by tlType; all zero for any other transport */
} _QEL_DEVICE_INFO_;

typedef struct _QEL_DEVICE_INFO_LIST_ {
    uint32_t count; /* at most QEL_CAM_MAX_DEVICE_NUM; only the first count records are written */
    _QEL_DEVICE_INFO_ devices[QEL_CAM_MAX_DEVICE_NUM];
} _QEL_DEVICE_INFO_LIST_;

/* ---------------------------------------------------------------------------------------------------------------
 * Callbacks and the event record. All callbacks run on SDK threads, never on the caller's.
 * ------------------------------------------------------------------------------------------------------------- */

typedef struct _QEL_EVENT_INFO_ {
    uint64_t eventId; /* QEL_CAM_EVENT_* or the camera's 16-bit event id */
    uint64_t timeUs;  /* system time of the event, microseconds since 1970-01-01 UTC */
    uint64_t value1;
    uint64_t value2;
} _QEL_EVENT_INFO_;

/* Called under the device's event mutex; a registration from outside the device's callbacks waits for a call in
 * progress, one from inside a callback does not. */
typedef void (*QelCamEventCallback)(const _QEL_EVENT_INFO_* event, void* user);
/* interfaceType is the node's GenApi principal interface type. Called on the thread that changed the node, before
 * that change returns and inside the node map's lock: a callback that waits for another thread using the same
 * device (a GUI thread reading parameters, say) deadlocks; post the news and return. A start or stop of grabbing
 * from it is refused (100100006 where the state allows it). */
typedef void (*QelCamNodesUpdateCallback)(const char* nodeName, int nodeMapKind, int interfaceType, void* user);
typedef void (*QelCamPayloadCallback)(void* payload, void* user);

/* ---------------------------------------------------------------------------------------------------------------
 * Device control, node values and node information.
 * ------------------------------------------------------------------------------------------------------------- */

/* Stream statistics since the last start of grabbing; all zero for cameras other than GigE Vision. */
typedef struct _QEL_NET_TRANS_INFO_ {
    uint64_t nTotalBytes;
    uint32_t nIncompleteFrames;
    uint32_t reserved;
    uint64_t nCompleteFrames;
    uint64_t nMissingPackets;
    uint64_t nResendRequests;
    uint64_t nResentPackets;
} _QEL_NET_TRANS_INFO_;

typedef struct _QEL_INT_VALUE_ {
    int64_t nCurValue;
    int64_t nMax;
    int64_t nMin;
    int64_t nInc; /* 1 when the node reports none */
} _QEL_INT_VALUE_;

typedef struct _QEL_FLOAT_VALUE_ {
    double dCurValue;
    double dMax;
    double dMin;
    double dInc; /* 0.01 when the node has none; 0.1 when the node's is not above 0 */
} _QEL_FLOAT_VALUE_;

typedef struct _QEL_ENUM_ENTRY_ {
    int64_t nValue;
    char strSymbolic[256];
} _QEL_ENUM_ENTRY_;

typedef struct _QEL_ENUM_VALUE_ {
    int64_t nCurValue;
    uint32_t nSupportedNum; /* at most QEL_CAM_MAX_ENUM_ENTRIES */
    uint32_t reserved;
    _QEL_ENUM_ENTRY_ stSupportValue[QEL_CAM_MAX_ENUM_ENTRIES];
} _QEL_ENUM_VALUE_;

typedef struct _QEL_NODE_INFO_ {
    int32_t nNodeType;   /* QelCamNodeType */
    int32_t nNameSpace;  /* QelCamNodeNameSpace */
    int32_t nVisibility; /* QelCamNodeVisibility */
    int32_t nAccessMode; /* QelCamNodeAccessMode */
    int32_t nLevel;      /* depth below "Root", which has 0; a record belongs to the nearest earlier one a level up */
    char strName[256];
    char strDescription[256];
} _QEL_NODE_INFO_;

/* ---------------------------------------------------------------------------------------------------------------
 * Recording.
 * ------------------------------------------------------------------------------------------------------------- */

typedef struct _QEL_RECORD_PARAM_ {
    uint32_t nPixelFormat; /* PFNC code of the frames; decides mono or colour recording */
    uint32_t nWidth;
    uint32_t nHeight;
    float fFrameRate;
    int32_t nParam1; /* handed to the recorder after the frame rate */
    int32_t nParam2;
    const char* pFilePath; /* the recorder keeps using the caller's text */
} _QEL_RECORD_PARAM_;

/* ---------------------------------------------------------------------------------------------------------------
 * Payload access. A payload and every address read from it stay valid until the payload is freed.
 * ------------------------------------------------------------------------------------------------------------- */

typedef struct _QEL_PAYLOAD_ATTRIBUTE_ {
    uint64_t nFrameID;
    bool bComplete;
    bool bHasChunkData;
    uint8_t reserved0[6];
    uint64_t nTimestamp;
    uint32_t nPayloadMode; /* QelCamPayloadMode; 0 when the payload carries no device */
    uint32_t reserved1;
    /* From here on the record doubles as the image description of QelCam_Payload_ConvertImage. */
    uint64_t nWidth;
    uint64_t nHeight;
    uint64_t nOffsetX;
    uint64_t nOffsetY;
    uint64_t nPaddingX;
    uint64_t nPaddingY;
    uint32_t nPixelFormat; /* PFNC */
    uint8_t reserved2[36];
    uint64_t nMissingPackets;
    uint64_t nResendRequests;
    uint64_t nResentPackets;
} _QEL_PAYLOAD_ATTRIBUTE_;

typedef struct _QEL_PAYLOAD_ATTRIBUTE_EX_ {
    uint64_t nFrameID;
    bool bComplete;
    bool bHasChunkData;
    uint8_t reserved0[2];
    uint32_t nReserved; /* always 1 */
    uint64_t nWidth;
    uint64_t nHeight;
    uint64_t nOffsetX;
    uint64_t nOffsetY;
    uint64_t nPaddingX;
    uint64_t nPaddingY;
    uint32_t nPixelFormat;
    /* Values of the enabled chunks, 0 unless the frame carries them. */
    uint32_t nChunkTimestamp;
    uint32_t nChunkCounter;
    uint32_t nChunkFrameCounter;
    float fChunkExposure;
    float fChunkGain;
    uint64_t nMissingPackets;
    uint64_t nResendRequests;
    uint64_t nResentPackets;
} _QEL_PAYLOAD_ATTRIBUTE_EX_;

typedef struct _QEL_CHUNK_ENTRY_ {
    uint64_t nChunkID;
    uint64_t nChunkLength;
    unsigned char* pChunkData; /* inside the payload's buffer */
} _QEL_CHUNK_ENTRY_;

typedef struct _QEL_CHUNK_LIST_ {
    uint32_t nChunkCount; /* at most QEL_CAM_MAX_CHUNKS; chunks past that are left out */
    uint32_t reserved;
    _QEL_CHUNK_ENTRY_ stChunks[QEL_CAM_MAX_CHUNKS];
} _QEL_CHUNK_LIST_;

/* ---------------------------------------------------------------------------------------------------------------
 * 3D payload data. The cameras define what the meta and header values mean; each field names where it comes
 * from (big-endian chunk bytes for the meta records, header bytes as they stand for the data record).
 * ------------------------------------------------------------------------------------------------------------- */

typedef struct _QEL_LP3D_META_ {
    uint16_t nWord; /* chunk bytes 2-3 */
    uint8_t reserved0[6];
    uint64_t nQword; /* chunk bytes 4-11 */
    uint32_t nDword; /* chunk bytes 12-15 */
    bool bFlag;      /* chunk byte 16 is not 0 */
    uint8_t nByte;   /* chunk byte 17 */
    uint16_t nWord2; /* chunk bytes 18-19 */
} _QEL_LP3D_META_;

typedef struct _QEL_SL3D_META_ {
    uint32_t nWord;  /* chunk bytes 0-1, zero-extended */
    uint16_t nWord2; /* chunk bytes 2-3 */
    uint16_t reserved0;
    uint32_t nDword; /* chunk bytes 4-7 */
    bool bFlag;      /* chunk byte 8 is not 0 */
    char strText[8]; /* from chunk byte 9, at most 7 characters */
    uint8_t reserved1[3];
} _QEL_SL3D_META_;

/* Structured-light image kinds of QelCam_Payload_SL3D_GetData; 10 and 40 are point clouds. */
#define QEL_CAM_SL3D_ALL_ORIGINAL 0
#define QEL_CAM_SL3D_STRIPE_POINT_CLOUD 10
#define QEL_CAM_SL3D_SPECKLE_POINT_CLOUD 40

typedef struct _QEL_SL3D_DATA_ {
    uint32_t nHeader0; /* header byte 0 */
    uint32_t nKind;    /* header byte 1 */
    uint8_t nHeader2;
    uint8_t nHeader3;
    uint8_t reserved0[2];
    uint32_t nHeader4;  /* header bytes 4-7 */
    uint32_t nHeader8;  /* header bytes 8-11 */
    uint32_t nHeader12; /* header bytes 12-15 */
    uint32_t nHeader16; /* header bytes 16-19 */
    int16_t nHeader20;  /* header bytes 20-21 */
    uint16_t reserved1;
    uint32_t nHeader22; /* header bytes 22-23, zero-extended */
    uint32_t reserved2;
    /* Point-cloud kinds only. Note the order: header bytes 72-79 come before 56-63. */
    uint64_t nHeader24;
    uint64_t nHeader32;
    uint64_t nHeader40;
    uint64_t nHeader48;
    uint64_t nHeader72;
    uint64_t nHeader56;
    uint64_t nHeader64;
    uint64_t nHeader80;
    uint8_t nHeader88;
    char strText[8]; /* from header byte 89, at most 7 characters */
    uint8_t reserved3[55];
    unsigned char* pData; /* the block's data, 256 bytes past its header */
} _QEL_SL3D_DATA_;

/* ---------------------------------------------------------------------------------------------------------------
 * Layout checks.
 * ------------------------------------------------------------------------------------------------------------- */
#ifdef __cplusplus
#define QEL_CAM_LAYOUT(cond, what) static_assert(cond, what)
#else
#define QEL_CAM_LAYOUT(cond, what) _Static_assert(cond, what)
#endif
#define QEL_CAM_AT(type, field, offset) QEL_CAM_LAYOUT(offsetof(type, field) == (offset), #type "." #field)
#define QEL_CAM_SIZE(type, size) QEL_CAM_LAYOUT(sizeof(type) == (size), "sizeof " #type)

QEL_CAM_LAYOUT(sizeof(bool) == 1 && sizeof(float) == 4 && sizeof(void*) == 8, "LP64 with one-byte bool");
QEL_CAM_SIZE(QelCamStatus, 4);
QEL_CAM_SIZE(QelCamTLType, 4);
QEL_CAM_SIZE(QelXmlSource, 4);
QEL_CAM_SIZE(QelCamGrabStrategy, 4);
QEL_CAM_SIZE(QelCamGrabModeLP3D, 4);

QEL_CAM_SIZE(_QEL_DEVICE_INFO_, 2312);
QEL_CAM_AT(_QEL_DEVICE_INFO_, tlType, 0);
QEL_CAM_AT(_QEL_DEVICE_INFO_, devType, 4);
QEL_CAM_AT(_QEL_DEVICE_INFO_, devId, 8);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport, 264);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.gige.accessStatus, 264);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.gige.displayName, 265);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.gige.manufacturerName, 329);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.gige.modelName, 361);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.gige.deviceVersion, 393);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.gige.userDefinedName, 425);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.gige.serialNumber, 441);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.gige.macAddress, 457);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.gige.reserved0, 463);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.gige.currentIp, 464);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.gige.currentSubnetMask, 468);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.gige.defaultGateway, 472);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.gige.adapterIp, 476);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.gige.adapterMask, 480);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.gige.adapterName, 484);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.gige.reserved1, 744);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.usb3.accessStatus, 264);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.usb3.displayName, 265);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.usb3.manufacturerName, 329);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.usb3.modelName, 393);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.usb3.deviceVersion, 457);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.usb3.userDefinedName, 521);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.usb3.serialNumber, 585);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.usb3.deviceGuid, 649);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.usb3.producerInfo1100, 713);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.usb3.producerInfo1101, 777);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.usb3.reserved, 841);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.cl.accessStatus, 264);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.cl.displayName, 265);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.cl.manufacturerName, 329);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.cl.modelName, 393);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.cl.deviceVersion, 457);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.cl.userDefinedName, 521);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.cl.serialNumber, 585);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.cl.clInfo21, 649);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.cl.clSerialLink, 650);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.cl.reserved0, 651);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.cl.clInfo30, 652);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.cl.clInfo23, 656);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.cl.clInfo24, 720);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.cl.clInfo25, 784);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.cl.clInfo26, 848);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.cl.clInfo27, 912);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.cl.grabberSerialKey, 976);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.cl.clInfo28, 1040);
QEL_CAM_AT(_QEL_DEVICE_INFO_, transport.cl.reserved1, 1296);
QEL_CAM_SIZE(_QEL_DEVICE_INFO_LIST_, 591876);
QEL_CAM_AT(_QEL_DEVICE_INFO_LIST_, count, 0);
QEL_CAM_AT(_QEL_DEVICE_INFO_LIST_, devices, 4);

QEL_CAM_SIZE(_QEL_EVENT_INFO_, 32);
QEL_CAM_AT(_QEL_EVENT_INFO_, eventId, 0);
QEL_CAM_AT(_QEL_EVENT_INFO_, timeUs, 8);
QEL_CAM_AT(_QEL_EVENT_INFO_, value1, 16);
QEL_CAM_AT(_QEL_EVENT_INFO_, value2, 24);

QEL_CAM_SIZE(_QEL_NET_TRANS_INFO_, 48);
QEL_CAM_AT(_QEL_NET_TRANS_INFO_, nTotalBytes, 0);
QEL_CAM_AT(_QEL_NET_TRANS_INFO_, nIncompleteFrames, 8);
QEL_CAM_AT(_QEL_NET_TRANS_INFO_, reserved, 12);
QEL_CAM_AT(_QEL_NET_TRANS_INFO_, nCompleteFrames, 16);
QEL_CAM_AT(_QEL_NET_TRANS_INFO_, nMissingPackets, 24);
QEL_CAM_AT(_QEL_NET_TRANS_INFO_, nResendRequests, 32);
QEL_CAM_AT(_QEL_NET_TRANS_INFO_, nResentPackets, 40);
QEL_CAM_SIZE(_QEL_INT_VALUE_, 32);
QEL_CAM_AT(_QEL_INT_VALUE_, nCurValue, 0);
QEL_CAM_AT(_QEL_INT_VALUE_, nMax, 8);
QEL_CAM_AT(_QEL_INT_VALUE_, nMin, 16);
QEL_CAM_AT(_QEL_INT_VALUE_, nInc, 24);
QEL_CAM_SIZE(_QEL_FLOAT_VALUE_, 32);
QEL_CAM_AT(_QEL_FLOAT_VALUE_, dCurValue, 0);
QEL_CAM_AT(_QEL_FLOAT_VALUE_, dMax, 8);
QEL_CAM_AT(_QEL_FLOAT_VALUE_, dMin, 16);
QEL_CAM_AT(_QEL_FLOAT_VALUE_, dInc, 24);
QEL_CAM_SIZE(_QEL_ENUM_ENTRY_, 264);
QEL_CAM_AT(_QEL_ENUM_ENTRY_, nValue, 0);
QEL_CAM_AT(_QEL_ENUM_ENTRY_, strSymbolic, 8);
QEL_CAM_SIZE(_QEL_ENUM_VALUE_, 16912);
QEL_CAM_AT(_QEL_ENUM_VALUE_, nCurValue, 0);
QEL_CAM_AT(_QEL_ENUM_VALUE_, nSupportedNum, 8);
QEL_CAM_AT(_QEL_ENUM_VALUE_, reserved, 12);
QEL_CAM_AT(_QEL_ENUM_VALUE_, stSupportValue, 16);
QEL_CAM_SIZE(_QEL_NODE_INFO_, 532);
QEL_CAM_AT(_QEL_NODE_INFO_, nNodeType, 0);
QEL_CAM_AT(_QEL_NODE_INFO_, nNameSpace, 4);
QEL_CAM_AT(_QEL_NODE_INFO_, nVisibility, 8);
QEL_CAM_AT(_QEL_NODE_INFO_, nAccessMode, 12);
QEL_CAM_AT(_QEL_NODE_INFO_, nLevel, 16);
QEL_CAM_AT(_QEL_NODE_INFO_, strName, 20);
QEL_CAM_AT(_QEL_NODE_INFO_, strDescription, 276);

QEL_CAM_SIZE(_QEL_RECORD_PARAM_, 32);
QEL_CAM_AT(_QEL_RECORD_PARAM_, nPixelFormat, 0);
QEL_CAM_AT(_QEL_RECORD_PARAM_, nWidth, 4);
QEL_CAM_AT(_QEL_RECORD_PARAM_, nHeight, 8);
QEL_CAM_AT(_QEL_RECORD_PARAM_, fFrameRate, 12);
QEL_CAM_AT(_QEL_RECORD_PARAM_, nParam1, 16);
QEL_CAM_AT(_QEL_RECORD_PARAM_, nParam2, 20);
QEL_CAM_AT(_QEL_RECORD_PARAM_, pFilePath, 24);

QEL_CAM_SIZE(_QEL_PAYLOAD_ATTRIBUTE_, 144);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_, nFrameID, 0);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_, bComplete, 8);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_, bHasChunkData, 9);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_, nTimestamp, 16);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_, nPayloadMode, 24);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_, nWidth, 32);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_, nHeight, 40);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_, nOffsetX, 48);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_, nOffsetY, 56);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_, nPaddingX, 64);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_, nPaddingY, 72);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_, nPixelFormat, 80);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_, reserved2, 84);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_, nMissingPackets, 120);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_, nResendRequests, 128);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_, nResentPackets, 136);
/* QelCam_Payload_ConvertImage reads width, height and pixel format at these distances from nWidth. */
QEL_CAM_LAYOUT(offsetof(_QEL_PAYLOAD_ATTRIBUTE_, nHeight) - offsetof(_QEL_PAYLOAD_ATTRIBUTE_, nWidth) == 8,
               "image description height");
QEL_CAM_LAYOUT(offsetof(_QEL_PAYLOAD_ATTRIBUTE_, nPixelFormat) - offsetof(_QEL_PAYLOAD_ATTRIBUTE_, nWidth) == 48,
               "image description pixel format");
QEL_CAM_SIZE(_QEL_PAYLOAD_ATTRIBUTE_EX_, 112);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_EX_, nFrameID, 0);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_EX_, bComplete, 8);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_EX_, bHasChunkData, 9);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_EX_, nReserved, 12);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_EX_, nWidth, 16);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_EX_, nHeight, 24);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_EX_, nOffsetX, 32);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_EX_, nOffsetY, 40);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_EX_, nPaddingX, 48);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_EX_, nPaddingY, 56);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_EX_, nPixelFormat, 64);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_EX_, nChunkTimestamp, 68);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_EX_, nChunkCounter, 72);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_EX_, nChunkFrameCounter, 76);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_EX_, fChunkExposure, 80);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_EX_, fChunkGain, 84);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_EX_, nMissingPackets, 88);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_EX_, nResendRequests, 96);
QEL_CAM_AT(_QEL_PAYLOAD_ATTRIBUTE_EX_, nResentPackets, 104);
QEL_CAM_SIZE(_QEL_CHUNK_ENTRY_, 24);
QEL_CAM_AT(_QEL_CHUNK_ENTRY_, nChunkID, 0);
QEL_CAM_AT(_QEL_CHUNK_ENTRY_, nChunkLength, 8);
QEL_CAM_AT(_QEL_CHUNK_ENTRY_, pChunkData, 16);
QEL_CAM_SIZE(_QEL_CHUNK_LIST_, 6152);
QEL_CAM_AT(_QEL_CHUNK_LIST_, nChunkCount, 0);
QEL_CAM_AT(_QEL_CHUNK_LIST_, stChunks, 8);

QEL_CAM_SIZE(_QEL_LP3D_META_, 24);
QEL_CAM_AT(_QEL_LP3D_META_, nWord, 0);
QEL_CAM_AT(_QEL_LP3D_META_, nQword, 8);
QEL_CAM_AT(_QEL_LP3D_META_, nDword, 16);
QEL_CAM_AT(_QEL_LP3D_META_, bFlag, 20);
QEL_CAM_AT(_QEL_LP3D_META_, nByte, 21);
QEL_CAM_AT(_QEL_LP3D_META_, nWord2, 22);
QEL_CAM_SIZE(_QEL_SL3D_META_, 24);
QEL_CAM_AT(_QEL_SL3D_META_, nWord, 0);
QEL_CAM_AT(_QEL_SL3D_META_, nWord2, 4);
QEL_CAM_AT(_QEL_SL3D_META_, nDword, 8);
QEL_CAM_AT(_QEL_SL3D_META_, bFlag, 12);
QEL_CAM_AT(_QEL_SL3D_META_, strText, 13);
QEL_CAM_SIZE(_QEL_SL3D_DATA_, 176);
QEL_CAM_AT(_QEL_SL3D_DATA_, nHeader0, 0);
QEL_CAM_AT(_QEL_SL3D_DATA_, nKind, 4);
QEL_CAM_AT(_QEL_SL3D_DATA_, nHeader2, 8);
QEL_CAM_AT(_QEL_SL3D_DATA_, nHeader3, 9);
QEL_CAM_AT(_QEL_SL3D_DATA_, nHeader4, 12);
QEL_CAM_AT(_QEL_SL3D_DATA_, nHeader8, 16);
QEL_CAM_AT(_QEL_SL3D_DATA_, nHeader12, 20);
QEL_CAM_AT(_QEL_SL3D_DATA_, nHeader16, 24);
QEL_CAM_AT(_QEL_SL3D_DATA_, nHeader20, 28);
QEL_CAM_AT(_QEL_SL3D_DATA_, nHeader22, 32);
QEL_CAM_AT(_QEL_SL3D_DATA_, nHeader24, 40);
QEL_CAM_AT(_QEL_SL3D_DATA_, nHeader32, 48);
QEL_CAM_AT(_QEL_SL3D_DATA_, nHeader40, 56);
QEL_CAM_AT(_QEL_SL3D_DATA_, nHeader48, 64);
QEL_CAM_AT(_QEL_SL3D_DATA_, nHeader72, 72);
QEL_CAM_AT(_QEL_SL3D_DATA_, nHeader56, 80);
QEL_CAM_AT(_QEL_SL3D_DATA_, nHeader64, 88);
QEL_CAM_AT(_QEL_SL3D_DATA_, nHeader80, 96);
QEL_CAM_AT(_QEL_SL3D_DATA_, nHeader88, 104);
QEL_CAM_AT(_QEL_SL3D_DATA_, strText, 105);
QEL_CAM_AT(_QEL_SL3D_DATA_, pData, 168);

#undef QEL_CAM_AT
#undef QEL_CAM_SIZE
#undef QEL_CAM_LAYOUT

#endif /* QEL_CAM_DEFINES_H */

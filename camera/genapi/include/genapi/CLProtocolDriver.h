#pragma once

/* The C interface between the Camera Link protocol layer (CLProtocol::CCLPort) and its protocol drivers.
 *
 * A driver is a shared library in the protocol folder (<consumer folder>/CLProtocol/Linux64_x64/). It speaks one
 * camera protocol over a serial line that the protocol layer owns and hands over as a VykClpSerial: the driver
 * frames commands and answers, the layer opens, configures and locks the port. Every function is called by one
 * thread at a time for a given session; sessions of different ports may run in parallel.
 *
 * Texts are zero-terminated; a function that fills a caller's buffer takes its size in and gives the size needed
 * (terminating zero included) back, and answers VYK_CLP_ERR_BUFFER when the buffer was too small. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Raised whenever a function below changes its meaning; the layer refuses a driver of another version. */
#define VYK_CLP_INTERFACE_VERSION 1u

enum VykClpStatus {
    VYK_CLP_OK = 0,
    VYK_CLP_ERR_TIMEOUT = -1,   /* the device did not answer in time, retries included */
    VYK_CLP_ERR_IO = -2,        /* the serial line failed */
    VYK_CLP_ERR_PROTOCOL = -3,  /* an answer of the wrong form, length or checksum */
    VYK_CLP_ERR_DEVICE = -4,    /* the device refused the command (its status code is in the error text) */
    VYK_CLP_ERR_BUFFER = -5,    /* the caller's buffer is too small */
    VYK_CLP_ERR_PARAM = -6,     /* an argument out of range, or an unknown session */
    VYK_CLP_ERR_NO_DEVICE = -7, /* no device of this protocol, or not the device the identifier names */
    VYK_CLP_ERR_DATA = -8       /* the device's description or its manifest is unusable */
};

/* The serial line of one port, owned by the protocol layer. */
typedef struct VykClpSerial {
    void* context;
    /* Writes every byte, waiting at most timeoutMs; VYK_CLP_OK or a negative status. */
    int32_t (*write)(void* context, const void* data, uint32_t size, uint32_t timeoutMs);
    /* Reads what has arrived, up to size bytes, waiting at most timeoutMs for the first byte; the number of bytes
     * read (0 when nothing came in time) or a negative status. */
    int32_t (*read)(void* context, void* data, uint32_t size, uint32_t timeoutMs);
    /* Drops bytes received and not read yet. */
    void (*flush)(void* context);
    /* The line's bit rate, for the time a transfer takes. */
    uint32_t baudRate;
} VykClpSerial;

typedef uint32_t (*VykClpGetInterfaceVersion)(void);
/* The driver's short device-identifier templates ("manufacturer#protocol"), separated by '\n'. */
typedef int32_t (*VykClpGetDeviceIDTemplates)(char* buffer, uint32_t* size);
/* Asks the device on the line who it is: "manufacturer#family#model#version#serial" with "#" and a further
 * text when the device has one. The short template names the protocol to try. */
typedef int32_t (*VykClpProbeDevice)(const VykClpSerial* serial, const char* shortTemplate, char* deviceId,
                                     uint32_t* size, uint32_t timeoutMs);
/* Opens a session with the device on the line. The identifier is a short template (any device of the protocol)
 * or a probed identifier (then the device must be that one). The serial line outlives the session. */
typedef int32_t (*VykClpConnect)(const VykClpSerial* serial, const char* deviceId, void** session);
typedef void (*VykClpDisconnect)(void* session);
/* The device's GenICam description as the device keeps it; fileType 0 text, 1 zip archive. With a null buffer
 * only the size (and type) is given. */
typedef int32_t (*VykClpGetXMLDescription)(void* session, void* buffer, uint64_t* size, uint32_t* fileType);
typedef int32_t (*VykClpReadRegister)(void* session, uint64_t address, void* buffer, uint32_t length);
typedef int32_t (*VykClpWriteRegister)(void* session, uint64_t address, const void* buffer, uint32_t length);
/* A text for the last failure of the session (or, with a null session, for the status). */
typedef int32_t (*VykClpGetErrorText)(void* session, int32_t status, char* buffer, uint32_t* size);

#ifdef __cplusplus
}
#endif

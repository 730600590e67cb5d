/*
 * qelcam_grab: a program of your own on the suite's camera API. It finds the GigE Vision readers on the PC's
 * networks, opens the one whose serial number is given (or the first found), grabs a few frames and prints what
 * each holds. Frames lost on the way (incomplete, or dropped as damaged) are counted, and grabbing goes on.
 *
 *     qelcam_grab [serial number] [frames]
 *
 * Build it against an installed suite with pkg-config or CMake (see README.md):
 *     cc qelcam_grab.c $(pkg-config --cflags --libs qelcam) -o qelcam_grab
 */
#include <QelCam.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The record's text fields need not end in a NUL when they are full. */
static void copyField(char* out, size_t outSize, const char* field, size_t fieldSize)
{
    size_t n = 0;
    while (n < fieldSize && field[n] != '\0')
        ++n;
    if (n >= outSize)
        n = outSize - 1;
    memcpy(out, field, n);
    out[n] = '\0';
}

/* Discovers a few times: a reader that has just come up may miss the first request. */
static int findReader(const char* wanted, _QEL_DEVICE_INFO_* found)
{
    static _QEL_DEVICE_INFO_LIST_ list;
    for (int attempt = 0; attempt < 10; ++attempt) {
        int code = QelCam_DiscoveryDevices(&list, QelCam_TLType_Gige);
        if (code != 0) {
            fprintf(stderr, "discovery failed: %d\n", code);
            return 0;
        }
        for (uint32_t i = 0; i < list.count; ++i) {
            char serial[17];
            copyField(serial, sizeof serial, list.devices[i].transport.gige.serialNumber,
                      sizeof list.devices[i].transport.gige.serialNumber);
            if (!wanted || strcmp(serial, wanted) == 0) {
                *found = list.devices[i];
                return 1;
            }
        }
    }
    return 0;
}

int main(int argc, char** argv)
{
    const char* wanted = argc > 1 && argv[1][0] ? argv[1] : NULL;
    const int frames = argc > 2 ? atoi(argv[2]) : 5;

    _QEL_DEVICE_INFO_ info;
    if (!findReader(wanted, &info)) {
        fprintf(stderr, "no reader %s found\n", wanted ? wanted : "");
        return 1;
    }
    char serial[17], model[33];
    copyField(serial, sizeof serial, info.transport.gige.serialNumber, sizeof info.transport.gige.serialNumber);
    copyField(model, sizeof model, info.transport.gige.modelName, sizeof info.transport.gige.modelName);
    const uint32_t ip = info.transport.gige.currentIp; /* first octet in the lowest byte */
    printf("found %s (%s) at %u.%u.%u.%u\n", serial, model, ip & 0xff, (ip >> 8) & 0xff, (ip >> 16) & 0xff, ip >> 24);

    void* handle = NULL;
    int code = QelCam_CreateDevice(&handle, &info);
    if (code == 0)
        code = QelCam_OpenDevice(handle);
    if (code == 0)
        code = QelCam_SetGrabTimeout(handle, 5000);
    if (code == 0)
        code = QelCam_StartGrabbing(handle);
    if (code != 0) {
        fprintf(stderr, "cannot open and start %s: %d\n", serial, code);
        if (handle)
            QelCam_DeleteDevice(handle);
        return 1;
    }

    int complete = 0, lost = 0;
    for (int tries = 0; complete < frames && tries < frames * 4; ++tries) {
        void* payload = NULL;
        code = QelCam_Grab(handle, &payload);
        if (payload) {
            _QEL_PAYLOAD_ATTRIBUTE_ attribute;
            if (code == 0 && QelCam_Payload_GetAttribute(payload, &attribute) == 0 && attribute.bComplete) {
                printf("frame %llu: %llux%llu, pixel format 0x%08x%s\n", (unsigned long long)attribute.nFrameID,
                       (unsigned long long)attribute.nWidth, (unsigned long long)attribute.nHeight,
                       attribute.nPixelFormat, attribute.bHasChunkData ? ", with chunk data" : "");
                ++complete;
            } else {
                ++lost; /* incomplete (QelCam_ErrImageIncomplete): the frame is lost, grabbing goes on */
            }
            QelCam_FreePayload(handle, payload); /* every payload received goes back, whatever its code */
        } else if (code == QelCam_ErrImageOutOfBounds) {
            ++lost; /* dropped unread, as its image does not fit its bytes: the frame is lost, grabbing goes on */
        } else if (code != QelCam_ErrGrabTimeout) {
            fprintf(stderr, "grab failed: %d\n", code);
            break;
        }
    }

    QelCam_StopGrabbing(handle);
    QelCam_CloseDevice(handle);
    QelCam_DeleteDevice(handle);
    printf("%d of %d frames, %d lost\n", complete, frames, lost);
    return complete == frames ? 0 : 1;
}

/* A C caller's view of the camera API records: it fills them by field name, the C++ side reads raw offsets. Both
 * declaration headers compile as C, also together. */
#include <QelCam.h>
#include <QelCamBase.h>

#include <string.h>

void fillRecordsFromC(_QEL_DEVICE_INFO_* gige, _QEL_DEVICE_INFO_* cl, _QEL_PAYLOAD_ATTRIBUTE_* attribute,
                      _QEL_CHUNK_LIST_* chunks);

void fillRecordsFromC(_QEL_DEVICE_INFO_* gige, _QEL_DEVICE_INFO_* cl, _QEL_PAYLOAD_ATTRIBUTE_* attribute,
                      _QEL_CHUNK_LIST_* chunks)
{
    gige->tlType = QelCam_TLType_Gige;
    gige->devType = QelCam_DeviceType_2D;
    strcpy(gige->devId, "id-1");
    memcpy(gige->transport.gige.userDefinedName, "ABCDEFGHIJKLMNOP", 16);
    strcpy(gige->transport.gige.serialNumber, "SN0001");
    gige->transport.gige.currentIp = 0x0A01A8C0u;
    strcpy(gige->transport.gige.adapterName, "eth0");

    cl->tlType = QelCam_TLType_CL_CAM_ONLY;
    cl->transport.cl.clSerialLink = 1;
    cl->transport.cl.clInfo30 = 115200;
    strcpy(cl->transport.cl.grabberSerialKey, "ttyS0");
    strcpy(cl->transport.cl.clInfo28, "driver");

    attribute->nFrameID = 7;
    attribute->bComplete = true;
    attribute->nPayloadMode = QelCam_PayloadMode_Contour;
    attribute->nWidth = 640;
    attribute->nPixelFormat = 0x01080001u;
    attribute->nResentPackets = 3;

    chunks->nChunkCount = 1;
    chunks->stChunks[0].nChunkID = 0x0A000001u;
    chunks->stChunks[0].nChunkLength = 256;
    chunks->stChunks[0].pChunkData = (unsigned char*)chunks;
}

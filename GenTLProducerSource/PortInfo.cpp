/*
 * Answers the port and URL queries that are the same for the modules, writing each value through
 * the InfoCopy helpers, which receive the caller's buffer, size and type pointers. Values come
 * from the identity or description passed in, or from the producer-wide text functions. A false
 * result means the command was not recognised and the outputs are untouched, so the caller can
 * still answer or refuse it.
 */
#include "PortInfo.h"

#include "InfoCopy.h"
#include "ProducerText.h"

namespace GenTL {

bool AnswerPortInfo(const PortIdentity& port, PORT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                    size_t* piSize)
{
    // Turns a bool into an explicit 1 or 0 of the one-byte type that is reported as BOOL8.
    const auto flag = [&](bool value) {
        const bool8_t byte = value ? 1 : 0;
        SetInfoValue(pBuffer, piSize, piType, INFO_DATATYPE_BOOL8, byte);
    };
    switch (iInfoCmd) {
    case PORT_INFO_ID:
        SetInfoString(pBuffer, piSize, piType, port.id);
        return true;
    case PORT_INFO_VENDOR:
        SetInfoString(pBuffer, piSize, piType, GetVendorName());
        return true;
    case PORT_INFO_MODEL:
        SetInfoString(pBuffer, piSize, piType, GetModelName());
        return true;
    case PORT_INFO_TLTYPE:
        SetInfoString(pBuffer, piSize, piType, GetTLType());
        return true;
    case PORT_INFO_MODULE:
        SetInfoString(pBuffer, piSize, piType, port.module);
        return true;
    // The two endianness answers come from one field, so exactly one of them is true.
    case PORT_INFO_LITTLE_ENDIAN:
        flag(!port.bigEndian);
        return true;
    case PORT_INFO_BIG_ENDIAN:
        flag(port.bigEndian);
        return true;
    // The access answers are constants: they do not reflect how a device was opened.
    case PORT_INFO_ACCESS_READ:
    case PORT_INFO_ACCESS_WRITE:
        flag(true);
        return true;
    case PORT_INFO_ACCESS_NA:
    case PORT_INFO_ACCESS_NI:
        flag(false);
        return true;
    case PORT_INFO_VERSION:
        // An identity with its own version text overrides the producer's version, which is
        // formatted only when that text is empty.
        SetInfoString(pBuffer, piSize, piType,
                      port.version.empty() ? FormatVersion(GetProducerVersion()) : port.version);
        return true;
    case PORT_INFO_PORTNAME:
        SetInfoString(pBuffer, piSize, piType, port.portName);
        return true;
    default:
        return false;
    }
}

bool AnswerUrlVersionInfo(const ModuleDescription& description, URL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType,
                          void* pBuffer, size_t* piSize)
{
    uint32_t value = 0;
    switch (iInfoCmd) {
    case URL_INFO_SCHEMA_VER_MAJOR:
        value = description.schemaMajor;
        break;
    case URL_INFO_SCHEMA_VER_MINOR:
        value = description.schemaMinor;
        break;
    case URL_INFO_FILE_VER_MAJOR:
        value = description.fileMajor;
        break;
    case URL_INFO_FILE_VER_MINOR:
        value = description.fileMinor;
        break;
    case URL_INFO_FILE_VER_SUBMINOR:
        value = description.fileSubMinor;
        break;
    // Leaves before the shared write below, so an unknown command never reports the initial 0.
    default:
        return false;
    }
    // The versions are stored unsigned but reported as INT32; the data stream's file subminor, for
    // example, goes out as 8.
    SetInfoInt32(pBuffer, piSize, piType, static_cast<int32_t>(value));
    return true;
}

} // namespace GenTL

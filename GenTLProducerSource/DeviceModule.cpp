/*
 * Owns an open camera's engine number and its two events, and takes both down in order. Events
 * close first, which ends the waits on them, and then the camera closes. CloseCamera may run from
 * several threads or repeatedly, with the atomic number deciding who does the work.
 */
#include "DeviceModule.h"

#include "DeviceNumbers.h"
#include "GevEngineLink.h"
#include "Interface.h"
#include "ProducerDebug.h"

namespace GenTL {

CDeviceModule::CDeviceModule(const DeviceModuleParams& params)
    : m_deviceNumber(params.deviceNumber), m_deviceText(params.deviceText), m_deviceInfo(params.info),
      m_accessFlags(params.accessFlags), m_adapterIP(params.adapterIP), m_interface(params.iface),
      m_system(params.system), m_errorEvent(std::make_unique<CEventError>()),
      m_remoteDeviceEvent(std::make_unique<CEventRemoteDevice>(params.deviceNumber))
{
}

CDeviceModule::~CDeviceModule()
{
    CloseEvents();
    CloseCamera();
}

ICommonBase* CDeviceModule::GetParent()
{
    return m_interface.lock().get();
}

void CDeviceModule::CloseEvents()
{
    m_errorEvent->Close();
    m_remoteDeviceEvent->Close();
}

void CDeviceModule::CloseCamera()
{
    if (m_deviceNumber.load() == 0)
        return;
    OnCameraClosing();
    // The exchange lets one caller win. The number goes back only after GEVClose, since an earlier
    // release would let another claim get it while the camera is still open.
    uint8_t number = m_deviceNumber.exchange(0);
    if (number == 0)
        return;
    const GEV_STATUS status = GevEngine().GEVClose(number);
    if (status != GEV_STATUS_SUCCESS)
        DebugOutput("~CDevice GEVClose uError :%x", status);
    ReleaseDeviceNumber(&number);
}

} // namespace GenTL

#pragma once

// The system module and the GigE interface, and the device opened on one listed camera with the producer's own
// device module, in a working folder of the test's own (the producer writes its settings and logs below the
// current directory) and with device numbers of the test's own.

#include "Device.h"
#include "DeviceNumbers.h"
#include "Interface.h"
#include "TL.h"

#include "gev/gev_settings.h"

#include <qelplatform/SharedMemory.h>
#include <qeltest/TempDir.h>

#include <gtest/gtest.h>

#include <unistd.h>

namespace gentltest {

class ModuleTreeFixture : public ::testing::Test {
protected:
    ModuleTreeFixture() : m_dir("gentl2"), m_cwd(m_dir.path()) { GEVCreateProducerFolders(); }

    void OpenInterfaceModule()
    {
        GenTL::SetDeviceNumberTableName(m_table);
        GenTL::CInterface::SetDeviceFactory(nullptr);
        system = GenTL::CTL::Create();
        system->Open(nullptr);
        iface = system->OpenInterface("GigE");
    }
    void OpenListedDevice(const std::string& id, int32_t accessFlags = GenTL::DEVICE_ACCESS_CONTROL)
    {
        device = std::dynamic_pointer_cast<GenTL::CDevice>(iface->OpenDevice(id.c_str(), accessFlags).lock());
        ASSERT_TRUE(device) << id;
    }
    void TearDown() override
    {
        device.reset();
        if (iface)
            iface->Close();
        iface.reset();
        system.reset();
        GenTL::SetDeviceNumberTableName("__GEVTLVYK_DEVICEID__");
        qelplatform::SharedMemory::unlinkName(m_table);
    }

    std::shared_ptr<GenTL::CTL> system;
    std::shared_ptr<GenTL::CInterface> iface;
    std::shared_ptr<GenTL::CDevice> device;

private:
    qeltest::TempDir m_dir;
    qeltest::ScopedCwd m_cwd;
    std::string m_table = "__QELTEST_GENTL2_" + std::to_string(getpid()) + "__";
};

} // namespace gentltest

#pragma once

// A system module with the GigE interface open over a fake engine, devices built as stubs, and device numbers
// from a table of the test's own.

#include "DeviceNumbers.h"
#include "FakeGevEngine.h"
#include "Interface.h"
#include "StubModules.h"
#include "TL.h"

#include <qelplatform/SharedMemory.h>

#include <gtest/gtest.h>

#include <unistd.h>

namespace gentltest {

class InterfaceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        GenTL::SetDeviceNumberTableName(m_table);
        system = GenTL::CTL::Create();
        system->Open(nullptr);
        iface = system->OpenInterface("GigE");
    }
    void TearDown() override
    {
        iface.reset();
        system.reset();
        GenTL::SetDeviceNumberTableName("__GEVTLVYK_DEVICEID__");
        qelplatform::SharedMemory::unlinkName(m_table);
    }

    // Two cameras on one adapter: M1 at .20 and M2 at .21.
    void TwoCameras() { engine.cameras = gentltest::TwoCameras(); }
    std::string IdOf(size_t index)
    {
        std::string id;
        iface->GetDeviceID(static_cast<uint32_t>(index), id);
        return id;
    }

    FakeGevEngine engine;
    StubDeviceFactory factory;
    std::shared_ptr<GenTL::CTL> system;
    std::shared_ptr<GenTL::CInterface> iface;

private:
    std::string m_table = "__QELTEST_IF_" + std::to_string(getpid()) + "__";
};

} // namespace gentltest

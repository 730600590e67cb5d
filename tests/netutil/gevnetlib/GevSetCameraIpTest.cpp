// SetCameraIP against a scripted camera in a private network namespace: static, persistent and DHCP settings,
// and the FORCEIP outcomes that only a scripted peer shows on demand.
#include "GevNetLib.h"
#include "ScriptedCamera.h"

#include "qeltest/ChildProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>

namespace {

// Each test gives a ScriptedCamera a known address, calls SetCameraIP once or more, and checks the
// returned GEV_SETIP code together with the address and registers the camera ends up with. A case
// is shaped before the call, either in the Config that camera() fills or with setReg(). Registers
// are compared as host-order numbers and ip() as a network-order one, so register expectations go
// through reg() and address expectations use inet_addr directly.
uint32_t reg(const char* dotted)
{
    return ntohl(inet_addr(dotted));
}

ScriptedCamera::Config camera(const char* serial = "SCRIPTED0001")
{
    ScriptedCamera::Config c;
    c.serial = serial;
    c.ip = inet_addr("127.0.0.5");
    c.mask = inet_addr("255.0.0.0");
    c.gateway = inet_addr("127.0.0.254");
    return c;
}

class GevSetCameraIpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so no camera is created outside the
        // namespace.
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "binds UDP 3956 and broadcasts: runs in a private network namespace only";
    }
};

} // namespace

TEST_F(GevSetCameraIpTest, StaticAddressAndPersistentRegisters)
{
    {
        // Each block destroys its camera before the next one starts, as they share one serial
        // number and address.
        ScriptedCamera cam(camera());
        EXPECT_EQ(SetCameraIP("SCRIPTED0001", "127.0.0.9", "255.0.0.0", "127.0.0.1", 0), GEV_SETIP_OK);
        EXPECT_EQ(cam.ip(), inet_addr("127.0.0.9"));
        EXPECT_EQ(cam.reg(0x064C), 0u); // nothing stored in the camera
    }
    {
        ScriptedCamera cam(camera());
        cam.setReg(0x0014, 2); // DHCP on before
        EXPECT_EQ(SetCameraIP("SCRIPTED0001", "127.0.0.10", "255.255.0.0", "127.0.0.1", 1), GEV_SETIP_OK);
        EXPECT_EQ(cam.ip(), inet_addr("127.0.0.10"));
        // Exactly 1, not 3: the persistent bit is set and the DHCP bit preset above is cleared.
        EXPECT_EQ(cam.reg(0x0014), 1u);
        EXPECT_EQ(cam.reg(0x064C), reg("127.0.0.10"));
        EXPECT_EQ(cam.reg(0x065C), reg("255.255.0.0"));
        EXPECT_EQ(cam.reg(0x066C), reg("127.0.0.1"));
        EXPECT_EQ(cam.reg(0x0A00), 0u); // exclusive access given back
    }
    {
        ScriptedCamera::Config c = camera();
        c.nicCapability = 0; // no persistent address
        ScriptedCamera cam(c);
        EXPECT_EQ(SetCameraIP("SCRIPTED0001", "127.0.0.11", "255.0.0.0", "127.0.0.1", 1), GEV_SETIP_FAILED);
    }
}

TEST_F(GevSetCameraIpTest, CameraIsChosenBySerial)
{
    // This serial has exactly 16 characters, so the 19-character request below matches it once QRS
    // is ignored.
    ScriptedCamera cam(camera("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(SetCameraIP("NOSUCHSERIAL", "127.0.0.9", "255.0.0.0", "127.0.0.1", 0), GEV_SETIP_NOT_FOUND);
    EXPECT_EQ(cam.ip(), inet_addr("127.0.0.5"));
    // Only the first 16 characters count.
    EXPECT_EQ(SetCameraIP("ABCDEFGHIJKLMNOPQRS", "127.0.0.9", "255.0.0.0", "127.0.0.1", 0), GEV_SETIP_OK);
    EXPECT_EQ(cam.ip(), inet_addr("127.0.0.9"));
}

TEST_F(GevSetCameraIpTest, UnansweredForceIpThatTookEffectSucceeds)
{
    ScriptedCamera::Config c = camera();
    // The camera takes the address but stays silent, so success has to be established without the
    // acknowledge.
    c.answerForceIp = false;
    ScriptedCamera cam(c);
    EXPECT_EQ(SetCameraIP("SCRIPTED0001", "127.0.0.12", "255.0.0.0", "127.0.0.1", 1), GEV_SETIP_OK);
    EXPECT_EQ(cam.ip(), inet_addr("127.0.0.12"));
    // ... and the address was made persistent as well.
    EXPECT_EQ(cam.reg(0x0014), 1u);
    EXPECT_EQ(cam.reg(0x064C), reg("127.0.0.12"));
}

TEST_F(GevSetCameraIpTest, ForceIpAckFromAStrangerDoesNotCount)
{
    ScriptedCamera::Config c = camera();
    c.applyForceIp = false;
    c.forceIpAckFrom = inet_addr("127.0.0.77");
    ScriptedCamera cam(c);
    EXPECT_EQ(SetCameraIP("SCRIPTED0001", "127.0.0.13", "255.0.0.0", "127.0.0.1", 1), GEV_SETIP_NOT_CHANGED);
    EXPECT_EQ(cam.reg(0x064C), 0u);
}

TEST_F(GevSetCameraIpTest, ZeroAddressSwitchesToDhcp)
{
    ScriptedCamera cam(camera());
    cam.setReg(0x0014, 1); // persistent address on before
    EXPECT_EQ(SetCameraIP("SCRIPTED0001", "0.0.0.0", "255.0.0.0", "0.0.0.0", 0), GEV_SETIP_OK);
    // The DHCP bit replaces the persistent one, while the current address stays as it was.
    EXPECT_EQ(cam.reg(0x0014), 2u);
    EXPECT_EQ(cam.ip(), inet_addr("127.0.0.5"));
}

TEST_F(GevSetCameraIpTest, AddressesNoCameraCanTakeAreNeverSent)
{
    ScriptedCamera cam(camera());
    // In order: limited broadcast, multicast, all host bits set, all host bits clear, an empty
    // mask, and text that is no address.
    const struct {
        const char* ip;
        const char* mask;
    } refused[] = {
        {"255.255.255.255", "255.0.0.0"}, {"224.0.0.1", "255.0.0.0"}, {"127.255.255.255", "255.0.0.0"},
        {"127.0.0.0", "255.0.0.0"},       {"127.0.0.9", "0.0.0.0"},   {"not-an-address", "255.0.0.0"},
    };
    for (const auto& r : refused) {
        for (const int persistent : {0, 1}) {
            // Unreadable text is 0, and 0 without persistence asks for DHCP: that one is no new address.
            if (std::string(r.ip) == "not-an-address" && persistent == 0)
                continue;
            EXPECT_EQ(SetCameraIP("SCRIPTED0001", r.ip, r.mask, "127.0.0.1", persistent), GEV_SETIP_FAILED) << r.ip;
            EXPECT_EQ(cam.ip(), inet_addr("127.0.0.5")) << r.ip;
            EXPECT_EQ(cam.reg(0x064C), 0u) << r.ip;
        }
    }
}

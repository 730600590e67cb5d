/*
 * Checks the system module at the root of the module tree through its C++ methods, with no camera
 * or engine needed. The fixture creates and opens a CTL before each test, and the tests then walk
 * its interface list, its opened interfaces, its information and port queries, and its event
 * calls. Much of the state is looked at twice, once through a method and once through the register
 * map, so that the two views must agree. Refusals are mostly compared by their exact message, so a
 * changed text fails here too.
 */
#include "FakeGevEngine.h"
#include "GenTLException.h"
#include "Interface.h"
#include "ModuleDescriptions.h"
#include "ProducerText.h"
#include "TL.h"

#include <qel/Version.h>
#include <qelplatform/ModulePath.h>

#include <gtest/gtest.h>

#include <functional>

using namespace GenTL;
using gentltest::ErrorText;

namespace {

class SystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handle is untyped, so it is compared with the ICommonBase pointer: a base part may
        // lie at another address than the whole object.
        TL_HANDLE handle = nullptr;
        ASSERT_TRUE(system->Open(&handle));
        EXPECT_EQ(handle, static_cast<ICommonBase*>(system.get()));
    }
    // Suits only commands that answer with text, since any other data type fails the check inside.
    std::string Info(TL_INFO_CMD command)
    {
        char text[2048];
        size_t size = sizeof text;
        INFO_DATATYPE type = 0;
        system->GetInfo(command, &type, text, &size);
        EXPECT_EQ(type, INFO_DATATYPE_STRING);
        return text;
    }
    // Hands back the return value of ReadRegister; what the call stores through the pointer is not
    // looked at.
    uint32_t Read(uint64_t address)
    {
        uint32_t value = 0;
        return system->ReadRegister(address, &value);
    }
    std::string ReadString(uint64_t address) { return system->GetRegisterMap().GetString(address); }

    std::shared_ptr<CTL> system = CTL::Create();
};

} // namespace

TEST_F(SystemTest, InterfaceListBeforeAndAfterTheFirstUpdate)
{
    EXPECT_EQ(system->GetNumInterfaces(), 0u);
    EXPECT_EQ(Read(0x04), 0u);
    EXPECT_EQ(ReadString(0x740), "");
    // Index 0 is already past the end of an empty list.
    EXPECT_EQ(ErrorText([&] {
                  std::string id;
                  system->GetInterfaceID(0, id);
              }),
              "Requested iIndex (0) is invalid.");
    char text[64];
    size_t size = sizeof text;
    INFO_DATATYPE type = 0;
    // The ID is the right one, yet it is refused until an update has filled the list.
    EXPECT_EQ(ErrorText([&] { system->GetInterfaceInfo("GigE Interface", INTERFACE_INFO_ID, &type, text, &size); }),
              "Requested strIfaceID 'GigE Interface' is invalid.");

    bool8_t changed = 0;
    system->UpdateInterfaceList(&changed, 200);
    EXPECT_TRUE(changed);
    std::string id;
    system->GetInterfaceID(0, id);
    EXPECT_EQ(id, "GigE Interface");
    EXPECT_EQ(Read(0x04), 1u);
    EXPECT_EQ(ReadString(0x740), "GigE") << "the selector shows the name, not the ID";

    // A second update finds the same single interface and so reports no change.
    system->UpdateInterfaceList(&changed, 200);
    EXPECT_FALSE(changed);
    size = sizeof text;
    system->GetInterfaceInfo("GigE Interface", INTERFACE_INFO_TLTYPE, &type, text, &size);
    EXPECT_STREQ(text, "GEV");

    // Only index 0 exists. Selecting 5 raises no error; the name register just turns empty.
    system->WriteRegister(0x08, 5);
    EXPECT_EQ(ReadString(0x740), "") << "a selection past the list names no interface";
    system->WriteRegister(0x44, 1);
    EXPECT_EQ(Read(0x44), 1u);
    EXPECT_EQ(system->GetNumInterfaces(), 1u) << "writing r_InterfaceUpdateList only stores the value";
}

TEST_F(SystemTest, OpenInterfaceMatchesTheNameInAnyCase)
{
    // No UpdateInterfaceList comes first in this test: OpenInterface works without the caller
    // filling the list.
    EXPECT_EQ(ErrorText([&] { system->OpenInterface("USB3"); }), "Requested interface name 'USB3' is invalid.");
    auto lower = system->OpenInterface("gige");
    ASSERT_TRUE(lower);
    // Comparing shared pointers compares addresses, so this proves that the same object comes
    // back.
    EXPECT_EQ(system->OpenInterface("GigE"), lower);
    EXPECT_EQ(system->OpenInterface("GigE Interface"), lower);
    EXPECT_EQ(system->GetOpenInterfaces().size(), 1u) << "one module however the interface is named";
    EXPECT_EQ(lower->GetInterfaceInfo()->GetTLType(), "GEV");

    // The weak pointer keeps nothing alive. The test's own reference must go before the system, or
    // the interface would outlive it and the check would fail.
    std::weak_ptr<CInterface> weak = system->OpenInterface("GigE");
    lower.reset();
    system.reset();
    EXPECT_TRUE(weak.expired()) << "the system module closes its interfaces";
}

TEST_F(SystemTest, InformationAndPort)
{
    EXPECT_EQ(Info(TL_INFO_MODEL), "GEVTLT4R");
    EXPECT_EQ(Info(TL_INFO_TLTYPE), "GEV");
    EXPECT_EQ(Info(TL_INFO_DISPLAYNAME), "T4R GEV TL Interface Debug");
    EXPECT_EQ(Info(TL_INFO_VENDOR), GetVendorName());
    const std::string version = std::to_string(QEL_VERSION_MAJOR) + "." + std::to_string(QEL_VERSION_MINOR) + "." +
                                std::to_string(QEL_VERSION_PATCH) + "." + std::to_string(QEL_VERSION_BUILD);
    EXPECT_EQ(Info(TL_INFO_VERSION), version);
    const std::string path = CTL::ModulePath();
    EXPECT_EQ(Info(TL_INFO_PATHNAME), path);
    // The name is what follows the last slash: "/a/b.cti" gives "b.cti". Without a slash, npos + 1
    // wraps to 0 and the whole path is taken.
    EXPECT_EQ(Info(TL_INFO_NAME), path.substr(path.rfind('/') + 1));
    EXPECT_EQ(ReadString(0x200), path);
    EXPECT_EQ(ReadString(0x100), path.substr(path.rfind('/') + 1));
    EXPECT_EQ(ReadString(0xC8), version);

    uint32_t number = 0;
    size_t size = sizeof number;
    INFO_DATATYPE type = 0;
    system->GetInfo(TL_INFO_GENTL_VER_MINOR, &type, &number, &size);
    EXPECT_EQ(number, 6u);
    EXPECT_EQ(type, INFO_DATATYPE_UINT32);
    EXPECT_EQ(Read(0xDC), 1u);
    EXPECT_EQ(Read(0xD8), 6u);
    EXPECT_EQ(ErrorText([&] { system->GetInfo(TL_INFO_ID, &type, &number, &size); }),
              "Requested iInfoCmd is not implemented; iInfoCmd = 0.");
    EXPECT_EQ(ErrorText([&] { system->GetInfo(TL_INFO_CUSTOM_ID, &type, &number, &size); }),
              "Requested iInfoCmd is not implemented; iInfoCmd = 1000.");

    // A null buffer asks only for the size needed.
    size = 0;
    system->GetPortURL(nullptr, &size);
    const std::string url = FormatLocalUrl(kSystemDescription, system->GetXmlLength());
    EXPECT_EQ(size, url.size() + 1);
    EXPECT_EQ(url.rfind("Local:TRTL.xml;940;", 0), 0u);
    // Filled with 'x' so that a final zero byte can only come from the call.
    std::vector<char> text(size, 'x');
    system->GetPortURL(text.data(), &size);
    EXPECT_EQ(std::string(text.data()), url.substr(0, url.size() - 1));
    EXPECT_EQ(text[size - 1], '\0') << "the URL is followed by two zero bytes";
    // One byte too few is refused, and the size is still set to what is needed.
    size = url.size();
    EXPECT_THROW(system->GetPortURL(text.data(), &size), invalid_parameter_exception);
    EXPECT_EQ(size, url.size() + 1);

    // Schema version 1.0, then file version 1.0.2, in command order; the first command has the
    // value 1, hence the index command - 1.
    const int32_t urlVersions[] = {1, 0, 1, 0, 2};
    for (int command = URL_INFO_SCHEMA_VER_MAJOR; command <= URL_INFO_FILE_VER_SUBMINOR; ++command) {
        int32_t value = -1;
        size = sizeof value;
        system->GetPortURLInfo(0, command, &type, &value, &size);
        EXPECT_EQ(value, urlVersions[command - 1]) << "command " << command;
    }
    EXPECT_THROW(system->GetPortURLInfo(1, URL_INFO_URL, &type, text.data(), &size), invalid_index_exception);

    char buffer[32];
    size = sizeof buffer;
    system->GetPortInfo(PORT_INFO_ID, &type, buffer, &size);
    EXPECT_STREQ(buffer, "0");
    size = sizeof buffer;
    system->GetPortInfo(PORT_INFO_MODULE, &type, buffer, &size);
    EXPECT_STREQ(buffer, "TLSystem");
    EXPECT_EQ(ErrorText([&] { system->GetPortInfo(13, &type, buffer, &size); }), "Invalid parameter");
    EXPECT_EQ(system->GetParent(), nullptr);
}

TEST_F(SystemTest, NoEventCanBeRegistered)
{
    // Registering an error event is refused as not implemented, while unregistering one is
    // answered as not yet registered; a new-buffer event is not implemented there either.
    EXPECT_EQ(ErrorText([&] { system->RegisterEvent(EVENT_ERROR, nullptr); }),
              "Requested iID is not implemented; iID = 0.");
    EXPECT_EQ(ErrorText([&] { system->UnregisterEvent(EVENT_ERROR); }), "Event not yet registered");
    EXPECT_EQ(ErrorText([&] { system->UnregisterEvent(EVENT_NEW_BUFFER); }),
              "Requested iID is not implemented; iID = 1.");
}

// A GenICam description that nobody here wrote: the one aravis's fake GigE Vision camera serves. The test
// starts the camera on loopback (inside the test's private network namespace), reads the description from
// the camera's memory through the first URL register, loads it, and runs every node against the camera
// itself, through a port that speaks GVCP.

#include "FeatureWalk.h"

#include <qeltest/ChildProcess.h>

#include <genapi/GenApi.h>

#include <arv.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

using namespace GenApi;
using namespace std::chrono_literals;

namespace {

// Register access through aravis's GigE Vision device: the transport only, the description is ours.
class GvcpPort : public CPortImpl {
public:
    explicit GvcpPort(ArvDevice* device) : m_device(device) {}
    void Read(void* buffer, int64_t address, int64_t length) override
    {
        GError* error = nullptr;
        if (!arv_device_read_memory(m_device, static_cast<guint64>(address), static_cast<guint32>(length), buffer,
                                    &error))
            fail("Read", address, error);
    }
    void Write(const void* buffer, int64_t address, int64_t length) override
    {
        GError* error = nullptr;
        if (!arv_device_write_memory(m_device, static_cast<guint64>(address), static_cast<guint32>(length),
                                     const_cast<void*>(buffer), &error))
            fail("Write", address, error);
    }

private:
    [[noreturn]] static void fail(const char* what, int64_t address, GError* error)
    {
        const std::string text =
            std::string(what) + " of " + std::to_string(address) + " failed: " + (error ? error->message : "");
        g_clear_error(&error);
        throw GenICam::GenericException(text.c_str(), "GvcpPort", __LINE__);
    }
    ArvDevice* m_device;
};

struct Url {
    std::string fileName;
    uint64_t address = 0;
    uint64_t length = 0;
};

// "Local:<file>;<hex address>;<hex length>" as GigE Vision devices announce their description.
Url parseUrl(const std::string& text)
{
    Url url;
    std::string lower = text.substr(0, 6);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower != "local:")
        throw std::runtime_error("not a local URL: " + text);
    const auto first = text.find(';', 6);
    const auto second = first == std::string::npos ? first : text.find(';', first + 1);
    if (second == std::string::npos)
        throw std::runtime_error("malformed URL: " + text);
    url.fileName = text.substr(6, first - 6);
    url.address = std::stoull(text.substr(first + 1, second - first - 1), nullptr, 16);
    url.length = std::stoull(text.substr(second + 1), nullptr, 16);
    return url;
}

class FakeCamera : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the private network namespace of the test runner";
        m_camera = std::make_unique<qeltest::ChildProcess>(
            std::vector<std::string>{"arv-fake-gv-camera-0.8", "-i", "127.0.0.1", "-s", "QELGENAPI"});
        // The camera announces nothing when it is ready; it is ready once it answers.
        ASSERT_TRUE(qeltest::waitUntil(
            [this] {
                GError* error = nullptr;
                GInetAddress* local = g_inet_address_new_from_string("127.0.0.1");
                m_device = arv_gv_device_new(local, local, &error);
                g_object_unref(local);
                g_clear_error(&error);
                return m_device != nullptr;
            },
            20000ms, 50ms))
            << m_camera->output();
        m_port = std::make_unique<GvcpPort>(m_device);
    }

    void TearDown() override
    {
        m_port.reset();
        if (m_device)
            g_object_unref(m_device);
    }

    void loadFromCamera(CNodeMapRef& ref, Url& url)
    {
        char text[513] = {};
        m_port->Read(text, 0x200, 512);
        url = parseUrl(text);
        ASSERT_GT(url.length, 0u);
        ASSERT_LT(url.length, 16u * 1024 * 1024);
        std::string content(url.length, '\0');
        m_port->Read(content.data(), static_cast<int64_t>(url.address), static_cast<int64_t>(url.length));
        std::string extension = url.fileName.substr(url.fileName.rfind('.') + 1);
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (extension == "zip") {
            ref._LoadXMLFromZIPData(content.data(), content.size());
        } else {
            while (!content.empty() && (content.back() < 0x0a || content.back() > 0x7e))
                content.pop_back();
            ref._LoadXMLFromString(content);
        }
        ASSERT_TRUE(ref._Connect(m_port.get(), "Device"));
    }

    std::unique_ptr<qeltest::ChildProcess> m_camera;
    ArvDevice* m_device = nullptr;
    std::unique_ptr<GvcpPort> m_port;
};

TEST_F(FakeCamera, EveryFeatureOfItsDescriptionWorksOverGvcp)
{
    CNodeMapRef ref;
    Url url;
    loadFromCamera(ref, url);
    INodeMap& map = *ref._GetNodeMap();
    EXPECT_GT(map.GetNumNodes(), 50u);

    const genapitest::WalkReport report = genapitest::walkAllFeatures(map);
    std::printf("walked %d readable nodes, wrote %d features, %d categories, %d enumeration entries\n", report.read,
                report.written, report.categories, report.enumerationEntries);
    for (const auto& failure : report.failures)
        ADD_FAILURE() << failure;
    EXPECT_GT(report.read, 20);
    EXPECT_GT(report.written, 5);
    EXPECT_GT(report.categories, 2);
    EXPECT_GT(report.enumerationEntries, 3);

    // Values that the camera itself defines.
    EXPECT_EQ(CStringPtr(ref._GetNode("DeviceID"))->GetValue(true, true), "QELGENAPI");
    CIntegerPtr width = ref._GetNode("Width");
    const int64_t inc = width->GetInc();
    const int64_t target = width->GetMin() + inc * ((width->GetMax() - width->GetMin()) / inc / 2);
    width->SetValue(target);
    EXPECT_EQ(width->GetValue(true, true), target);
    EXPECT_THROW(width->SetValue(width->GetMax() + inc), GenICam::OutOfRangeException);
}

} // namespace

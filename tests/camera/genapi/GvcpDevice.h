#pragma once

// A GigE Vision device seen through GVCP: aravis's GigE Vision device serves as the transport only (the
// description is read and run by the runtime under test), wrapped as the port a node map connects to.

#include <qeltest/ChildProcess.h>

#include <genapi/GenApi.h>

#include <arv.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>
#include <string>

namespace genapitest {

class GvcpPort : public GenApi::CPortImpl {
public:
    // Connects to the device at `ip` (on loopback inside the test's namespace), waiting until it answers.
    explicit GvcpPort(const char* ip, std::chrono::milliseconds timeout = std::chrono::milliseconds(20000))
    {
        qeltest::waitUntil(
            [&] {
                GError* error = nullptr;
                GInetAddress* address = g_inet_address_new_from_string(ip);
                m_device = arv_gv_device_new(address, address, &error);
                g_object_unref(address);
                g_clear_error(&error);
                return m_device != nullptr;
            },
            timeout, std::chrono::milliseconds(50));
    }
    ~GvcpPort() override
    {
        if (m_device)
            g_object_unref(m_device);
    }
    GvcpPort(const GvcpPort&) = delete;
    GvcpPort& operator=(const GvcpPort&) = delete;

    bool connected() const { return m_device != nullptr; }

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

    // Loads the description named by the device's first URL register ("Local:<file>;<hex address>;<hex
    // length>") into the reference and connects this port to its port node "Device". Returns the file name.
    std::string loadDescription(GenApi::CNodeMapRef& ref)
    {
        char text[513] = {};
        Read(text, 0x200, 512);
        const std::string url = text;
        std::string scheme = url.substr(0, 6);
        std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
        const auto first = url.find(';', 6);
        const auto second = first == std::string::npos ? first : url.find(';', first + 1);
        if (scheme != "local:" || second == std::string::npos)
            throw std::runtime_error("unexpected description URL: " + url);
        const std::string fileName = url.substr(6, first - 6);
        const uint64_t address = std::stoull(url.substr(first + 1, second - first - 1), nullptr, 16);
        const uint64_t length = std::stoull(url.substr(second + 1), nullptr, 16);
        if (length == 0 || length > 16u * 1024 * 1024)
            throw std::runtime_error("unexpected description length in " + url);
        std::string content(length, '\0');
        Read(content.data(), static_cast<int64_t>(address), static_cast<int64_t>(length));
        std::string extension = fileName.substr(fileName.rfind('.') + 1);
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (extension == "zip") {
            ref._LoadXMLFromZIPData(content.data(), content.size());
        } else {
            while (!content.empty() && (content.back() < 0x0a || content.back() > 0x7e))
                content.pop_back();
            ref._LoadXMLFromString(content);
        }
        if (!ref._Connect(this, "Device"))
            throw std::runtime_error("the description has no port node Device");
        return fileName;
    }

private:
    [[noreturn]] static void fail(const char* what, int64_t address, GError* error)
    {
        const std::string text =
            std::string(what) + " of " + std::to_string(address) + " failed: " + (error ? error->message : "");
        g_clear_error(&error);
        throw GenICam::GenericException(text.c_str(), "GvcpPort", __LINE__);
    }

    ArvDevice* m_device = nullptr;
};

} // namespace genapitest

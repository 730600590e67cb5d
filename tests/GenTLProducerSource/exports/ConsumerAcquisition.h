/*
 * Plays a complete acquisition against the producer library, with each step as a method that
 * checks its calls through gtest. The steps share the handles kept as members, so they have to run
 * in order: OpenDevice supplies the port for LoadDescription and the device for OpenStream, and
 * the stream takes the buffers that Receive cycles. Camera commands take another way than stream
 * calls, from the node map through RemotePort to the producer's port functions. Stop and
 * RevokeAndClose undo the steps in roughly the reverse order.
 */
#pragma once

// The road of a GenTL consumer through the producer file, after the interface's device list: open the device,
// load the camera's description through the remote port, open a stream, announce and queue buffers, start, take
// frames through EventGetData, stop, revoke, close.

#include "ConsumerFixture.h"

#include "qeltest/FrameIdOrder.h"

#include <genapi/GenApi.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace consumertest {

// A node map's port over the producer's remote device port, as a GenTL consumer connects one.
class RemotePort : public GenApi::CPortImpl {
public:
    RemotePort(ProducerLibrary& lib, PORT_HANDLE port) : m_lib(lib), m_port(port) {}

    void Read(void* buffer, int64_t address, int64_t length) override
    {
        size_t size = static_cast<size_t>(length);
        const GC_ERROR result = m_lib.GCReadPort(m_port, static_cast<uint64_t>(address), buffer, &size);
        // The node map has no use for GenTL error codes, so a failure is passed on as a GenICam
        // exception and comes out of the node access that caused it.
        if (result != GC_ERR_SUCCESS)
            throw GenICam::GenericException(("GCReadPort failed: " + std::to_string(result)).c_str(), __FILE__,
                                            __LINE__);
    }
    void Write(const void* buffer, int64_t address, int64_t length) override
    {
        size_t size = static_cast<size_t>(length);
        const GC_ERROR result = m_lib.GCWritePort(m_port, static_cast<uint64_t>(address), buffer, &size);
        if (result != GC_ERR_SUCCESS)
            throw GenICam::GenericException(("GCWritePort failed: " + std::to_string(result)).c_str(), __FILE__,
                                            __LINE__);
    }

private:
    ProducerLibrary& m_lib;
    PORT_HANDLE m_port;
};

// The road of a consumer: everything after the interface's device list, up to the device's close.
class Acquisition {
public:
    // Only stores its arguments; the first producer call is in OpenDevice. The library is held by
    // reference and must outlive this object.
    Acquisition(ProducerLibrary& lib, IF_HANDLE iface, const std::string& deviceID)
        : m_lib(lib), m_iface(iface), m_deviceID(deviceID)
    {
    }

    void OpenDevice()
    {
        ASSERT_EQ(m_lib.IFOpenDevice(m_iface, m_deviceID.c_str(), DEVICE_ACCESS_CONTROL, &device), GC_ERR_SUCCESS);
        ASSERT_EQ(m_lib.DevGetPort(device, &remote), GC_ERR_SUCCESS);
        IF_HANDLE parent = nullptr;
        EXPECT_EQ(m_lib.DevGetParentIF(device, &parent), GC_ERR_SUCCESS);
        EXPECT_EQ(parent, m_iface);
    }

    // The camera's description, through the URL of the remote port and port reads.
    void LoadDescription()
    {
        char url[512] = {};
        size_t size = sizeof url;
        ASSERT_EQ(m_lib.GCGetPortURL(remote, url, &size), GC_ERR_SUCCESS);
        const std::string text = url;
        ASSERT_EQ(text.rfind("Local:", 0), 0u) << text;
        const size_t first = text.find(';');
        const size_t second = text.find(';', first + 1);
        // Checking the second separator covers the first as well: if none is found, first + 1
        // wraps to 0 and the second search fails too.
        ASSERT_NE(second, std::string::npos) << text;
        // For "Local:cam.zip;10000;2A00" the first semicolon is at 13, so 7 characters after the 6
        // of "Local:" give cam.zip. Both numbers are hexadecimal: address 65536 and length 10752.
        // Parsing stops at the first character that is no hex digit, so a suffix after the length
        // does no harm.
        const std::string file = text.substr(6, first - 6);
        const uint64_t address = std::stoull(text.substr(first + 1, second - first - 1), nullptr, 16);
        const uint64_t length = std::stoull(text.substr(second + 1), nullptr, 16);
        ASSERT_GT(length, 0u);
        std::string content(length, '\0');
        size = length;
        ASSERT_EQ(m_lib.GCReadPort(remote, address, content.data(), &size), GC_ERR_SUCCESS);
        // The extension decides between zip and plain XML and is put in lower case first, so that
        // .ZIP is recognised too.
        std::string extension = file.substr(file.rfind('.') + 1);
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension == "zip") {
            nodes._LoadXMLFromZIPData(content.data(), content.size());
        } else {
            // Bytes after the end of the XML text, such as zero padding, would upset the parser.
            // Everything outside 0x0A to 0x7E is cut from the end only.
            while (!content.empty() && (content.back() < 0x0a || content.back() > 0x7e))
                content.pop_back();
            nodes._LoadXMLFromString(content);
        }
        // The node map keeps a plain pointer to the port, so the port is held as a member and not
        // as a local.
        m_port = std::make_unique<RemotePort>(m_lib, remote);
        ASSERT_TRUE(nodes._Connect(m_port.get(), "Device"));
    }

    void OpenStream()
    {
        uint32_t streams = 0;
        ASSERT_EQ(m_lib.DevGetNumDataStreams(device, &streams), GC_ERR_SUCCESS);
        ASSERT_GE(streams, 1u);
        char id[16] = {};
        size_t size = sizeof id;
        ASSERT_EQ(m_lib.DevGetDataStreamID(device, 0, id, &size), GC_ERR_SUCCESS);
        ASSERT_EQ(m_lib.DevOpenDataStream(device, id, &stream), GC_ERR_SUCCESS) << LastError();
    }

    // The stream fills buffers of its own ring from now on, copying each frame into a queued buffer (the
    // stream's UseUserBuffer register; any write switches).
    void UseKernelBuffers()
    {
        const uint32_t any = 1;
        size_t size = sizeof any;
        ASSERT_EQ(m_lib.GCWritePort(stream, 0x224, &any, &size), GC_ERR_SUCCESS) << LastError();
    }

    // Buffers of the camera's payload size: half the consumer's own memory, half the producer's.
    void AnnounceAndQueue(size_t count)
    {
        // The size comes from the camera's node, so LoadDescription must have run. The other
        // overload takes a size directly and does without the node map.
        GenApi::CIntegerPtr payload = nodes._GetNode("PayloadSize");
        ASSERT_TRUE(payload.IsValid());
        AnnounceAndQueue(count, static_cast<size_t>(payload->GetValue()));
    }
    void AnnounceAndQueue(size_t count, size_t size)
    {
        payloadSize = size;
        ASSERT_GT(payloadSize, 0u);
        for (size_t i = 0; i < count; ++i) {
            BUFFER_HANDLE buffer = nullptr;
            // With a count of 4, buffers 0 and 2 use memory from m_memory, and 1 and 3 are
            // allocated by the producer. Their user pointers are 1 to 4, so none is null and each
            // identifies its buffer.
            if (i % 2 == 0) {
                // When m_memory grows, the inner vectors are moved but their data stays where it
                // is, so addresses already announced remain valid.
                m_memory.emplace_back(payloadSize);
                ASSERT_EQ(m_lib.DSAnnounceBuffer(stream, m_memory.back().data(), payloadSize,
                                                 reinterpret_cast<void*>(i + 1), &buffer),
                          GC_ERR_SUCCESS);
            } else {
                ASSERT_EQ(m_lib.DSAllocAndAnnounceBuffer(stream, payloadSize, reinterpret_cast<void*>(i + 1), &buffer),
                          GC_ERR_SUCCESS);
            }
            buffers.push_back(buffer);
            ASSERT_EQ(m_lib.DSQueueBuffer(stream, buffer), GC_ERR_SUCCESS);
        }
    }

    void Start()
    {
        // The event is registered and the stream started before the camera is told to send, so
        // that the first frame finds a receiver.
        ASSERT_EQ(m_lib.GCRegisterEvent(stream, EVENT_NEW_BUFFER, &newBuffer), GC_ERR_SUCCESS);
        ASSERT_EQ(m_lib.DSStartAcquisition(stream, ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE), GC_ERR_SUCCESS);
        Execute("AcquisitionStart");
    }

    // T must have the size and type the producer uses for this item. A failed query is reported
    // and yields a zero value.
    template <class T> T Info(BUFFER_HANDLE buffer, BUFFER_INFO_CMD command)
    {
        T value{};
        size_t size = sizeof value;
        INFO_DATATYPE type = 0;
        EXPECT_EQ(m_lib.DSGetBufferInfo(stream, buffer, command, &type, &value, &size), GC_ERR_SUCCESS) << command;
        return value;
    }

    // Takes `count` frames, each given back at once; `inspect` sees every buffer before it is queued again.
    template <class Inspect> void Receive(int count, Inspect inspect)
    {
        // Frame order is checked within one call; the next call starts again from 0.
        uint64_t lastFrame = 0;
        for (int i = 0; i < count; ++i) {
            EVENT_NEW_BUFFER_DATA data{};
            size_t size = sizeof data;
            ASSERT_EQ(m_lib.EventGetData(newBuffer, &data, &size, 5000), GC_ERR_SUCCESS) << "frame " << i;
            // The handle is used for queries and requeueing below, so an unknown one ends the loop
            // here.
            ASSERT_NE(std::find(buffers.begin(), buffers.end(), data.BufferHandle), buffers.end());
            EXPECT_EQ(data.pUserPointer, Info<void*>(data.BufferHandle, BUFFER_INFO_USER_PTR));
            const uint64_t frame = Info<uint64_t>(data.BufferHandle, BUFFER_INFO_FRAMEID);
            EXPECT_TRUE(qeltest::FrameIdFollows(frame, lastFrame))
                << "frame " << i << ": id " << frame << " after " << lastFrame;
            lastFrame = frame;
            // Incomplete frames are counted over all calls and do not fail the test here; the
            // caller decides how many are acceptable.
            incomplete += Info<bool8_t>(data.BufferHandle, BUFFER_INFO_IS_INCOMPLETE) ? 1 : 0;
            // This has to come before the requeue, because a queued buffer may be filled again at
            // any moment.
            inspect(data.BufferHandle);
            ASSERT_EQ(m_lib.DSQueueBuffer(stream, data.BufferHandle), GC_ERR_SUCCESS);
        }
    }

    void Stop()
    {
        // The camera stops first, so that the stream is not ended while frames are still being
        // requested.
        Execute("AcquisitionStop");
        EXPECT_EQ(m_lib.DSStopAcquisition(stream, ACQ_STOP_FLAGS_DEFAULT), GC_ERR_SUCCESS);
        EXPECT_EQ(m_lib.GCUnregisterEvent(stream, EVENT_NEW_BUFFER), GC_ERR_SUCCESS);
        // Discarding takes the buffers out of all queues, which leaves them free to be revoked.
        EXPECT_EQ(m_lib.DSFlushQueue(stream, ACQ_QUEUE_ALL_DISCARD), GC_ERR_SUCCESS);
    }

    void RevokeAndClose()
    {
        // Buffers are revoked in the order they were announced, so the user pointer must again be
        // i + 1. That holds when they all come from one AnnounceAndQueue call.
        for (size_t i = 0; i < buffers.size(); ++i) {
            void* memory = nullptr;
            void* user = nullptr;
            EXPECT_EQ(m_lib.DSRevokeBuffer(stream, buffers[i], &memory, &user), GC_ERR_SUCCESS);
            EXPECT_EQ(user, reinterpret_cast<void*>(i + 1));
        }
        buffers.clear();
        EXPECT_EQ(m_lib.DSClose(stream), GC_ERR_SUCCESS);
        // The node map reaches the camera through the device's port, so it is destroyed before the
        // device closes.
        nodes._Destroy();
        EXPECT_EQ(m_lib.DevClose(device), GC_ERR_SUCCESS);
    }

    std::string LastError()
    {
        GC_ERROR code = 0;
        char text[512] = {};
        size_t size = sizeof text;
        m_lib.GCGetLastError(&code, text, &size);
        return std::to_string(code) + " " + text;
    }

    void Execute(const char* command)
    {
        GenApi::CCommandPtr node = nodes._GetNode(command);
        ASSERT_TRUE(node.IsValid()) << command;
        // Executing the node writes to the camera through RemotePort, so a failed port write
        // leaves here as an exception.
        node->Execute();
    }

    GenApi::CNodeMapRef nodes;
    DEV_HANDLE device = nullptr;
    PORT_HANDLE remote = nullptr;
    DS_HANDLE stream = nullptr;
    EVENT_HANDLE newBuffer = nullptr;
    std::vector<BUFFER_HANDLE> buffers;
    size_t payloadSize = 0;
    int incomplete = 0;

private:
    ProducerLibrary& m_lib;
    IF_HANDLE m_iface;
    std::string m_deviceID;
    std::unique_ptr<RemotePort> m_port;
    // Memory of the buffers announced by the consumer. It is kept until this object goes, so it
    // outlasts their revocation.
    std::vector<std::vector<uint8_t>> m_memory;
};

} // namespace consumertest

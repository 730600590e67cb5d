// Records filled by field name from C land at the byte offsets that other libraries read.
#include <QelCam.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

extern "C" void fillRecordsFromC(_QEL_DEVICE_INFO_* gige, _QEL_DEVICE_INFO_* cl, _QEL_PAYLOAD_ATTRIBUTE_* attribute,
                                 _QEL_CHUNK_LIST_* chunks);

namespace {

template <typename T> T at(const void* record, size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
    return value;
}

const char* textAt(const void* record, size_t offset)
{
    return static_cast<const char*>(record) + offset;
}

TEST(SdkRecords, FieldsWrittenByCLandAtTheirOffsets)
{
    auto gige = std::make_unique<_QEL_DEVICE_INFO_>();
    auto cl = std::make_unique<_QEL_DEVICE_INFO_>();
    auto attribute = std::make_unique<_QEL_PAYLOAD_ATTRIBUTE_>();
    auto chunks = std::make_unique<_QEL_CHUNK_LIST_>();
    fillRecordsFromC(gige.get(), cl.get(), attribute.get(), chunks.get());

    EXPECT_EQ(at<uint32_t>(gige.get(), 0), 1u);
    EXPECT_EQ(at<int32_t>(gige.get(), 4), 2);
    EXPECT_STREQ(textAt(gige.get(), 8), "id-1");
    // A 16-byte user name has no terminator of its own: the serial follows it directly.
    EXPECT_EQ(std::string(textAt(gige.get(), 425), 16), "ABCDEFGHIJKLMNOP");
    EXPECT_STREQ(textAt(gige.get(), 441), "SN0001");
    EXPECT_EQ(at<uint32_t>(gige.get(), 464), 0x0A01A8C0u); // 192.168.1.10
    EXPECT_STREQ(textAt(gige.get(), 484), "eth0");

    EXPECT_EQ(at<uint32_t>(cl.get(), 0), 0x8000u);
    EXPECT_EQ(at<uint8_t>(cl.get(), 650), 1);
    EXPECT_EQ(at<uint32_t>(cl.get(), 652), 115200u);
    EXPECT_STREQ(textAt(cl.get(), 976), "ttyS0");
    EXPECT_STREQ(textAt(cl.get(), 1040), "driver");

    EXPECT_EQ(at<uint64_t>(attribute.get(), 0), 7u);
    EXPECT_EQ(at<uint8_t>(attribute.get(), 8), 1);
    EXPECT_EQ(at<uint32_t>(attribute.get(), 24), 12u);
    EXPECT_EQ(at<uint64_t>(attribute.get(), 32), 640u);
    // The conversion functions read the pixel format 48 bytes past the width.
    EXPECT_EQ(at<uint32_t>(&attribute->nWidth, 48), 0x01080001u);
    EXPECT_EQ(at<uint64_t>(attribute.get(), 136), 3u);

    EXPECT_EQ(at<uint32_t>(chunks.get(), 0), 1u);
    EXPECT_EQ(at<uint64_t>(chunks.get(), 8), 0x0A000001u);
    EXPECT_EQ(at<uint64_t>(chunks.get(), 16), 256u);
    EXPECT_EQ(at<void*>(chunks.get(), 24), static_cast<void*>(chunks.get()));
}

} // namespace

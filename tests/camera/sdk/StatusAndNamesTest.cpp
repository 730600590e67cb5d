// Status texts, the result maps of the consumer and of the IP change, and the enumeration name tables.

#include "ErrorText.h"
#include "NameTables.h"

#include <QelCamDefines.h>

#include <gtest/gtest.h>

using namespace qelsdk;

namespace {

TEST(SdkStatus, TextsIncludingTheSystemsOwnSpellingsAndTheFallback)
{
    // The odd spellings are the expected output and are compared letter by letter, so correcting
    // one in the table breaks this test. The codes after them lie in gaps of the numbering, past
    // its end or below zero, and must all give the one fallback text.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "Success"},
        {100100004, "Unknow error"},
        {100100011, "Cannot to find Camera"},
        {100100014, "Camera mismatch witch ACQ"},
        {100100017, "Camera allready open"},
        {100100040, "XML type error"},
        {100100073, "Insufficient memory length at the target address"},
        {100120002, "Failed to get any port (card port, data stream port, or device port) is null"},
        {100120016, "Buf error"},
        // gaps and foreign values
        {100100035, "Unknown ErrorCode"},
        {100100058, "Unknown ErrorCode"},
        {100100063, "Unknown ErrorCode"},
        {-1, "Unknown ErrorCode"},
        {100120017, "Unknown ErrorCode"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(ErrorText(code), text) << code;
}

TEST(SdkStatus, ResultMapsWithTheirFallbacks)
{
    struct Case {
        const ResultMap* map;
        int32_t fallback;
        int32_t code;
        int32_t expected;
    };
    // The same consumer code means different things by map: -1 becomes 100100020 when grabbing
    // starts but 100100019 for an IP change. The fallback is the caller's to choose, so each row
    // carries the one that belongs to its map. Code 0 stays 0 and does not turn into the fallback.
    const Case cases[] = {
        {&GrabResultMap, 100100023, 0, 0},
        {&GrabResultMap, 100100023, -11, 100100024},
        {&GrabResultMap, 100100023, -6, 100100023},
        {&GrabResultMap, 100100023, -3, 100120013},
        {&GrabResultMap, 100100023, -21, 100120013},
        {&GrabResultMap, 100100023, -23, 100100053},
        {&OpenResultMap, 100100013, -8, 100100013},
        {&OpenResultMap, 100100013, -7, 100120009},
        {&StartGrabResultMap, 100100020, -1, 100100020},
        {&StartGrabResultMap, 100100020, -10, 100100020},
        {&StartGrabResultMap, 100100020, -9, 100120012},
        {&IpChangeResultMap, 100100007, -3, 100100007},
        {&IpChangeResultMap, 100100007, -1, 100100019},
        {&IpChangeResultMap, 100100007, -4, 100100008},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapResultCode(*c.map, c.code, c.fallback), c.expected) << c.code;
}

TEST(SdkNames, PixelFormatsByCode)
{
    // The whole code must match: 0x010800DD shares its upper half with Mono8 and is still
    // "Invalid". Zero is a listed value with a name of its own, not a failed lookup.
    const std::pair<uint32_t, const char*> cases[] = {
        {0x01080001, "Mono8"},        {0, "PixelTypeUnknown"},        {0x010800DD, "Invalid"},
        {0x01100111, "Invalid"},      {0x02180014, "RGB8"},           {0x010C0053, "BayerBG12p"},
        {0x021000A5, "BiColorRGBG8"}, {0x026000C0, "Coord3D_ABC32f"}, {0x02180103, "YCbCr2020_422_12p_CbYCrY"},
        {0x010E0104, "Mono14p"},      {0x01040110, "BayerBG4p"},      {0x010C0006, "Mono12Packed"},
    };
    for (const auto& [code, name] : cases)
        EXPECT_STREQ(PixelFormatName(code), name) << std::hex << code;
}

TEST(SdkNames, MonoFormatsAreExactlyTheEleven)
{
    // The loops try 272 ids under 9 upper halves, 2448 codes in all, and each accepted code adds
    // one. An extra or a missing format within that range changes the sum.
    int mono = 0;
    for (uint32_t id = 1; id <= 0x110; ++id)
        for (uint32_t bits : {0x01010000u, 0x01020000u, 0x01040000u, 0x01080000u, 0x010A0000u, 0x010C0000u, 0x010E0000u,
                              0x01100000u, 0x02180000u})
            mono += IsMonoPixelFormat(bits | id);
    EXPECT_EQ(mono, 11);
    // The count alone does not say which formats were accepted, so one packed mono format and one
    // Bayer format of the same family of codes are checked by name.
    EXPECT_TRUE(IsMonoPixelFormat(0x010C0006));  // Mono12Packed
    EXPECT_FALSE(IsMonoPixelFormat(0x01080009)); // BayerRG8
}

TEST(SdkNames, EnumerationNamesAndInvalid)
{
    // Values just past a table's end and negative ones give "Invalid" instead of reading outside
    // it. Visibility has a gap: 99 is named while 4 is not. The short device type names differ
    // from the rest, as their fallback is an empty string.
    EXPECT_STREQ(NodeMapKindName(4), "QelCam_DeviceXml_DS");
    EXPECT_STREQ(NodeMapKindName(5), "Invalid");
    EXPECT_STREQ(NodeMapKindName(-1), "Invalid");
    EXPECT_STREQ(GrabStrategyName(1), "QelCam_GrabStrategy_Latest");
    EXPECT_STREQ(GrabStrategyName(3), "Invalid");
    EXPECT_STREQ(GrabModeLP3DName(2), "QelCam_GrabMode_LP3D_Contour");
    EXPECT_STREQ(TLTypeName(0x8000), "QelCam_TLType_CL_CAM_ONLY");
    EXPECT_STREQ(DeviceTypeName(1), "Invalid");
    EXPECT_STREQ(NodeVisibilityName(99), "QelCam_NodeVisibility_Unknown");
    EXPECT_STREQ(NodeVisibilityName(4), "Invalid");
    EXPECT_STREQ(PayloadModeName(21), "ACC mode");
    EXPECT_STREQ(DataTypeName(6), "double");
    EXPECT_STREQ(ShortDeviceTypeName(3), "3DLP");
    EXPECT_STREQ(ShortDeviceTypeName(4), "");
}

TEST(SdkNames, LegacyNamesOfTheFourFloatFeaturesOnly)
{
    // The order is part of the result, Abs before Raw. The lookup is case-sensitive, and a feature
    // without older names gives an empty list, not its own name.
    EXPECT_EQ(LegacyFeatureNames("Gain"), (std::vector<std::string>{"GainAbs", "GainRaw"}));
    EXPECT_EQ(LegacyFeatureNames("AcquisitionFrameRate"),
              (std::vector<std::string>{"AcquisitionFrameRateAbs", "AcquisitionFrameRateRaw"}));
    EXPECT_TRUE(LegacyFeatureNames("gain").empty());
    EXPECT_TRUE(LegacyFeatureNames("Width").empty());
}

} // namespace

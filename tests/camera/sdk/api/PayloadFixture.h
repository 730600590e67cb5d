#pragma once

// Payloads with byte contents no peer sends, handed out through the real grab path: a 2D device and a 3D
// line-profile device over in-process cameras; the 3D camera's node map holds the chunk selector, the scale and
// the depth format that the device reads when grabbing starts.

#include "ApiFixture.h"

#include "MemoryPort.h"

#include <QelCamBase.h>

#include <initializer_list>
#include <vector>

namespace sdktest {

// Chunk names in the camera's selector order, one register bit each for "ChunkEnable".
inline const char* const kChunkNames[] = {"Timestamp", "Counter", "Framecounter", "Exposure", "Gain"};

inline std::string LineProfileNodes()
{
    return R"(
<Category Name="Root" NameSpace="Standard"><pFeature>ChunkSelector</pFeature><pFeature>ChunkEnable</pFeature>
  <pFeature>Scaler</pFeature><pFeature>DepthDataType</pFeature></Category>
<Enumeration Name="ChunkSelector"><EnumEntry Name="Timestamp"><Value>0</Value></EnumEntry>
  <EnumEntry Name="Counter"><Value>1</Value></EnumEntry><EnumEntry Name="Framecounter"><Value>2</Value></EnumEntry>
  <EnumEntry Name="Exposure"><Value>3</Value></EnumEntry><EnumEntry Name="Gain"><Value>4</Value></EnumEntry>
  <pValue>ChunkSelectorReg</pValue><pSelected>ChunkEnable</pSelected></Enumeration>
<IntReg Name="ChunkSelectorReg"><Address>0x200</Address><Length>4</Length><AccessMode>RW</AccessMode>
  <pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
<IntSwissKnife Name="ChunkEnableAddress"><pVariable Name="S">ChunkSelectorReg</pVariable>
  <Formula>0x210 + S*4</Formula></IntSwissKnife>
<MaskedIntReg Name="ChunkEnableBit"><pAddress>ChunkEnableAddress</pAddress><Length>4</Length>
  <AccessMode>RW</AccessMode><pPort>Device</pPort><Bit>0</Bit><Endianess>LittleEndian</Endianess></MaskedIntReg>
<Boolean Name="ChunkEnable"><pValue>ChunkEnableBit</pValue></Boolean>
<IntReg Name="Scaler"><Address>0x240</Address><Length>4</Length><AccessMode>RW</AccessMode>
  <pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
<Enumeration Name="DepthDataType"><EnumEntry Name="Uint16_t"><Value>1</Value></EnumEntry>
  <EnumEntry Name="Uint32_t"><Value>2</Value></EnumEntry><pValue>DepthReg</pValue></Enumeration>
<IntReg Name="DepthReg"><Address>0x230</Address><Length>4</Length><AccessMode>RW</AccessMode>
  <pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
)";
}

class ApiPayloads : public ApiFixture {
protected:
    void SetUp() override
    {
        ApiFixture::SetUp();
        discovery.Set({GigeInfo("P2D"), GigeInfo("P3D", "LxL3D-100")});
        const auto list = Discover();
        flat = Create(list->devices[0]);
        profile = Create(list->devices[1]);
        ASSERT_NE(flat, nullptr);
        ASSERT_NE(profile, nullptr);
        flatCamera = CameraOf("P2D");
        profileCamera = CameraOf("P3D");
        profileCamera->UseCameraMap(&profileNodes.map());
        profileNodes.port.pokeU32LE(0x230, 2); // Uint32_t
        profileNodes.port.pokeU32LE(0x240, 65536);
        ASSERT_EQ(QelCamBase_OpenDevice(flat), 0);
        ASSERT_EQ(QelCamBase_OpenDevice(profile), 0);
        ASSERT_EQ(QelCamBase_StartGrabbing(flat), 0);
    }

    // A frame through the device's pull grab: the payload it hands out.
    void* Pull(void* handle, FakeCamera* camera, const FrameSpec& spec)
    {
        camera->PushFrame(spec);
        void* payload = nullptr;
        EXPECT_EQ(QelCamBase_Grab(handle, &payload), spec.complete ? 0 : 100100053);
        return payload;
    }
    // Starts the line-profile device again with the camera's chunk switches, depth format and scale.
    void RestartProfile(QelCamGrabModeLP3D mode, uint32_t depthFormat, uint32_t scale,
                        std::initializer_list<int> enabledChunks = {})
    {
        if (QelCamBase_IsGrabbing(profile)) {
            ASSERT_EQ(QelCamBase_StopGrabbing(profile), 0);
        }
        for (int i = 0; i < 5; ++i)
            profileNodes.port.pokeU32LE(0x210 + 4 * i, 0);
        for (int i : enabledChunks)
            profileNodes.port.pokeU32LE(0x210 + 4 * i, 1);
        profileNodes.port.pokeU32LE(0x230, depthFormat);
        profileNodes.port.pokeU32LE(0x240, scale);
        ASSERT_EQ(QelCamBase_LP3D_SetGrabType(profile, mode), 0);
        ASSERT_EQ(QelCamBase_StartGrabbing(profile), 0);
    }

    genapitest::LoadedMap profileNodes{LineProfileNodes()};
    void* flat = nullptr;
    void* profile = nullptr;
    FakeCamera* flatCamera = nullptr;
    FakeCamera* profileCamera = nullptr;
};

// A frame of chunks only (as a 3D camera sends them): no image bytes.
inline FrameSpec ChunkFrame(uint64_t frameId, std::vector<std::vector<uint8_t>> chunks)
{
    FrameSpec spec{frameId, 0, 0};
    uint64_t id = 1;
    for (auto& bytes : chunks)
        spec.chunks.emplace_back(id++, std::move(bytes));
    return spec;
}

} // namespace sdktest

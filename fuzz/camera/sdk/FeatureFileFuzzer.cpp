// A parameter file read and applied to the fixture node map, as a load from an outside file does.

#include "FeatureFile.h"
#include "NodeFixture.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static sdktest::FixtureMap map;
    qelsdk::FeatureFileNode tree;
    if (!qelsdk::FeatureXml::Parse(tree, reinterpret_cast<const char*>(data), size))
        return 0;
    qelsdk::FeatureFile job;
    job.PrepareLoad(&tree, &map.map());
    job.Run();
    return 0;
}

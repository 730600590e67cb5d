// The files an upgrade reads from a reader, in any shape a reader may send: MachineConfiguration.xml,
// factoryConfiguration.json, the eMMC number and the kernel line. The first byte picks the parser; each must
// answer without failing, and a value it cannot read is the empty one the checks refuse.
#include "ReaderFacts.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
    switch (data[0] % 4) {
    case 0: {
        const multiupdate::MachineConfiguration machine = multiupdate::parseMachineConfiguration(text);
        if (!machine.parsed && (!machine.cpu.isEmpty() || !machine.projectName.isEmpty()))
            std::abort();
        break;
    }
    case 1: {
        const multiupdate::FactoryConfiguration factory = multiupdate::parseFactoryConfiguration(text);
        for (const multiupdate::ImageSizeMember* m : {&factory.height, &factory.width}) {
            if (!m->present && (!m->text.isEmpty() || m->wholeValue != 0))
                std::abort();
        }
        break;
    }
    case 2:
        if (!std::isfinite(multiupdate::parseEmmcSize(text)))
            std::abort();
        break;
    default:
        multiupdate::isRealtimeKernel(text);
        break;
    }
    return 0;
}

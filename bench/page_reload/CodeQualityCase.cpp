// The code-quality page with a standard chosen in each block, all thresholds at their defaults: the heaviest load
// (every restore-all button judged over all its thresholds). It loads again on each grab start and stop.
#include "PageReloadCase.h"

#include <LxCodeQualityInterface/LxCodeQualityInterface.h>
#include <lxviewercore/IDeviceManager.h>

namespace {

const pagereload::PageReloadRegistration codeQuality({
    QStringLiteral("code quality"),
    [](Device* device) {
        LxViewer::IDeviceManager* manager = LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
        manager->setParamInt(device, QStringLiteral("BarcodeQualityEnableMode"), 1);
        manager->setParamInt(device, QStringLiteral("QRcodeQualityEnableMode"), 1);
        manager->setParamInt(device, QStringLiteral("DMcodeQualityEnableMode"), 1);
    },
    [] { return std::make_unique<LxCodeQualityInterface>(); },
    [](QWidget* page, Device* device) { static_cast<LxCodeQualityInterface*>(page)->setIDevice(device); },
    true,
});

} // namespace

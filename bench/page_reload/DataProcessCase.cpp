// The data-processing page with all eight output formats in use: its bind reads every block and every format, and it
// loads again on each grab start and stop (the read-count and output blocks). Its further action "delete scan" is
// what a format's delete button reads before it asks: the 46 features of the 23 output channels that name a format.
#include "PageReloadCase.h"

#include "SubDataFormatWidget.h"

#include <LxDataProcessInterface/LxDataProcessInterface.h>
#include <lxviewercore/IDeviceManager.h>

namespace {

const pagereload::PageReloadRegistration dataProcess({
    QStringLiteral("data processing"),
    [](Device* device) {
        LxViewer::IDeviceManager* manager = LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
        for (int format = 2; format <= 8; ++format)
            manager->setParamBool(device, QStringLiteral("EditFormat_0%1_Visible").arg(format), true);
    },
    [] { return std::make_unique<LxDataProcessInterface>(); },
    [](QWidget* page, Device* device) { static_cast<LxDataProcessInterface*>(page)->setIDevice(device); },
    true,
    {{QStringLiteral("delete scan"),
      [](QWidget* page, Device*) { page->findChild<SubDataFormatWidget*>()->formatUsageText(2); }}},
});

} // namespace

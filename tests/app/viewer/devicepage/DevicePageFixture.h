#pragma once

#include "devicepage/DeviceWidget.h"
#include "devicepage/DisplayRecordTexts.h"

#include "DevicePageTestSupport.h"
#include "qeltest/InMemoryReader.h"

#include <lxviewercore/FrameHandOver.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>
#include <qeldata/QelImage.h>

#include <LxCommonGUI/LxComboBox.h>

#include <QApplication>
#include <QPushButton>
#include <QSharedPointer>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace devicepagetest {

inline LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// A grey frame of the given size (odd widths included).
inline QSharedPointer<QelImage> greyFrame(int width, int height, unsigned char value = 128)
{
    std::vector<unsigned char> pixels(size_t(width) * size_t(height), value);
    auto image = QSharedPointer<QelImage>::create();
    image->CreateImage(pixels.data(), width, height, width, 1, QelImage_8U);
    return image;
}

// A code read at (x, y), 40 pixels wide, its corners P0 bottom right, P1 bottom left, P2 top left, P3 top right.
inline DecodeDisplayInfo code(const char* text, float x = 10, float y = 10, std::uint64_t type = 26)
{
    DecodeDisplayInfo c;
    std::strncpy(c.text, text, sizeof c.text - 1);
    c.codeType = type;
    c.codeLength = std::uint32_t(std::strlen(text));
    c.ppm = 3.5f;
    c.score = 90;
    c.corners[0] = {x + 40, y + 40};
    c.corners[1] = {x, y + 40};
    c.corners[2] = {x, y};
    c.corners[3] = {x + 40, y};
    markUngraded(c);
    return c;
}

inline GeneralDisplayInfo general(std::uint32_t ok = 0, std::uint32_t ng = 0, std::uint8_t resultFlag = 1)
{
    GeneralDisplayInfo g;
    g.okCount = ok;
    g.ngCount = ng;
    g.decodeCount = std::uint64_t(ok) + ng;
    g.resultFlag = resultFlag;
    g.recognitionTime = 1715000000000;
    g.algorithmElapsed = 35;
    return g;
}

// One open in-memory reader and its page, shown, receiving the reader's frames as the main window hands them on
// (the core's thread waits until the page has taken each).
class DevicePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        reader = &readers.addReader();
        device = readers.discover().first();
        ASSERT_EQ(manager()->open(device), 0);
        page = std::make_unique<DeviceWidget>(device, nullptr);
        page->resize(1400, 900);
        page->show();
        frames = std::make_unique<LxViewer::FrameHandOver>();
        QObject::connect(
            frames.get(), &LxViewer::FrameHandOver::frame, page.get(),
            [this](IDevice from, QSharedPointer<QelImage> image, GeneralDisplayInfo g, QList<DecodeDisplayInfo> codes) {
                if (from != device || !page)
                    return;
                QelImage empty;
                page->updateImageResult(image ? image.data() : &empty, g, codes);
            });
        reader->clearLog();
    }
    void TearDown() override
    {
        frames.reset();
        page.reset();
        if (manager()->isOpen(device))
            manager()->close(device);
    }

    template <typename T> T* child(const char* name) const { return page->findChild<T*>(QLatin1String(name)); }

    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader* reader = nullptr;
    Device* device = nullptr;
    std::unique_ptr<DeviceWidget> page;
    std::unique_ptr<LxViewer::FrameHandOver> frames;
};

} // namespace devicepagetest

#pragma once

#include "qeltest/InMemoryReader.h"

#include <LxCommonGUI/LxBaseWidget.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>

#include <QPushButton>
#include <QString>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace algorithmtest {

inline LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// One open in-memory reader with the virtual reader's features.
class OverReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        reader = &readers.addReader();
        device = readers.discover().first();
        ASSERT_EQ(manager()->open(device), 0);
        reader->clearLog();
    }
    void TearDown() override
    {
        if (manager()->isOpen(device))
            manager()->close(device);
    }

    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader* reader = nullptr;
    Device* device = nullptr;
};

// The ways a user ends a dialog: one of its buttons, the title bar's close button, the window system's close.
enum class Ending { Button, TitleBarClose, WindowSystemClose };

inline QPushButton* titleBarCloseButton(LxViewer::LxBaseWidget& dialog)
{
    // The title bar holds minimize, maximize and close, in this order.
    return dialog.findChild<QWidget*>(QStringLiteral("backgroundWidget"))->findChildren<QPushButton*>().value(2);
}

inline void end(LxViewer::LxBaseWidget& dialog, Ending ending, const char* button = nullptr)
{
    switch (ending) {
    case Ending::Button:
        QTest::mouseClick(dialog.findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
        break;
    case Ending::TitleBarClose:
        QTest::mouseClick(titleBarCloseButton(dialog), Qt::LeftButton);
        break;
    case Ending::WindowSystemClose:
        dialog.windowHandle()->close();
        break;
    }
}

} // namespace algorithmtest

#pragma once

// The feature tree over an in-memory node map: the virtual reader's description answering the camera API's node
// calls on the handle an in-memory reader's Device gets from the device manager.

#include "FeatureTreeProbe.h"
#include "InMemoryNodeApi.h"

#include "config/featuretree/FeatureItem.h"
#include "config/featuretree/FeatureNodeApi.h"
#include "config/featuretree/TreeModel.h"

#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/ILogger.h>
#include <qeltest/CoreBusListener.h>
#include <qeltest/InMemoryNodeMap.h>
#include <qeltest/InMemoryReader.h>

#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace featuretreetest {

using Map = qeltest::InMemoryNodeMap;

inline LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

using qeltest::BusListener;

// The lines the logger is asked to show.
struct LogListener {
    QStringList lines;
    QMetaObject::Connection connection;
    LogListener()
    {
        connection =
            QObject::connect(LxViewer::Singleton<LxViewer::ILogger>::getInstance(), &LxViewer::ILogger::loggerUpdate,
                             [this](LxViewer::LoggerType, const QString& text) { lines << text; });
    }
    ~LogListener() { QObject::disconnect(connection); }
};

// One open in-memory reader whose node calls go to an in-memory node map.
class ReaderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setFeatureNodeApi(&inMemoryNodeApi());
        device = readers.discover().value(0);
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(manager()->open(device), 0);
        handle = manager()->getDeviceHandle(device);
        map = std::make_unique<Map>(handle);
    }
    void TearDown() override
    {
        // Loads still running on the pool use the map.
        map->releaseNodeList();
        QThreadPool::globalInstance()->waitForDone();
        map.reset();
        setFeatureNodeApi(nullptr);
    }

    // A model built as the feature list page builds it (on this thread).
    std::unique_ptr<TreeModel> loadedModel()
    {
        auto model =
            std::make_unique<TreeModel>(QStringList{QStringLiteral("Feature"), QStringLiteral("Value")}, device);
        model->loadNodes(device, QelCam_DeviceXml_Camera);
        return model;
    }

    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& reader = readers.addReader();
    Device* device = nullptr;
    void* handle = nullptr;
    std::unique_ptr<Map> map;
};

} // namespace featuretreetest

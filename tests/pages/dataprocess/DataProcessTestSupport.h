#pragma once

// The data-processing page's widget tests over one in-memory reader (see DialogTestSupport.h for the rest).

#include "DialogTestSupport.h"

#include "qeltest/CoreBusListener.h"

#include "qeltest/InMemoryReader.h"

namespace dptest {

// One in-memory reader with the virtual reader's features, open through the core's device manager.
class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reader = &readers.addReader(QStringLiteral("VYKSIM000001"), QStringLiteral("192.168.1.20"));
        device = readers.discover().first();
        ASSERT_EQ(manager()->open(device), 0);
        reader->clearLog();
    }
    void TearDown() override { manager()->close(device); }

    // The calls made on `feature`, as "op" strings ("getString", "setString", ...).
    QStringList callsOn(const QString& feature) const
    {
        QStringList ops;
        for (const qeltest::InMemoryReader::Call& call : reader->calls())
            if (call.name == feature)
                ops << call.op;
        return ops;
    }

    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader* reader = nullptr;
    Device* device = nullptr;
};

} // namespace dptest

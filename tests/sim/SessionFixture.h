#pragma once

// A virtual reader on 127.0.0.2 and a consumer's session with it through the producer file, for the tests of the
// reader's behaviour. The reader runs its procedures twenty times faster than a real one.

#include <qeltest/ChildProcess.h>
#include <qeltest/ReaderSession.h>
#include "FastReader.h"

#include <vykreadersim/VirtualReader.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace simtest {

using namespace std::chrono_literals;

class SessionTest : public ::testing::Test {
protected:
    // Tests adjust the reader's configuration before SetUp runs.
    virtual void Configure(vykreadersim::ReaderConfig&) {}

    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the private network namespace of the test runner";
        vykreadersim::ReaderConfig c = fastReaderConfig("VYKSESSION01");
        Configure(c);
        reader = std::make_unique<vykreadersim::VirtualReader>(c);
        std::string error;
        ASSERT_TRUE(reader->start(&error)) << error;
        ASSERT_TRUE(session.open(c.identity.serial, &error)) << error;
    }

    // Waits until an integer feature (or an enumeration's value) reads `value`.
    bool waitFor(const std::string& feature, int64_t value, std::chrono::milliseconds timeout = 20s)
    {
        return qeltest::waitUntil([&] { return session.getInt(feature) == value; }, timeout, 10ms);
    }

    std::unique_ptr<vykreadersim::VirtualReader> reader;
    qeltest::ReaderSession session;
};

} // namespace simtest

/*
 * Runs an sshd for the tests of a suite and hands out logged-in clients. The server and its home
 * folder are static, made before the suite's first test and dropped after its last. A derived
 * SetUp has to call the base one first and return if IsSkipped(), because GTEST_SKIP leaves only
 * the function it stands in.
 */
#pragma once

#include "QelQssh.h"

#include "qeltest/SshdFixture.h"
#include "qeltest/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

// One sshd for a whole test program and a client connected to it, with its own known-hosts file.
class QsshTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qeltest::SshdFixture::unavailableReason().empty())
            return;
        s_home = std::make_unique<qeltest::TempDir>("qssh-home");
        s_sshd = std::make_unique<qeltest::SshdFixture>();
        std::string error;
        if (!s_sshd->start(&error)) {
            ADD_FAILURE() << "sshd did not start: " << error;
            // With the pointer null, SetUp fails every test of the suite before it can use a
            // server that is not running.
            s_sshd.reset();
        }
    }
    static void TearDownTestSuite()
    {
        s_sshd.reset();
        s_home.reset();
    }

    void SetUp() override
    {
        const std::string reason = qeltest::SshdFixture::unavailableReason();
        if (!reason.empty())
            GTEST_SKIP() << reason;
        ASSERT_TRUE(s_sshd);
    }

    // Dereferences s_home, so it is valid only once the suite's setup has made the folder.
    static QString knownHosts() { return QString::fromStdString((*s_home / "known_hosts").string()); }

    // A client connected with the right password.
    static std::unique_ptr<QelQssh> connectedClient()
    {
        auto client = std::make_unique<QelQssh>();
        client->setKnownHostsFile(knownHosts());
        if (!client->sshConnect("127.0.0.1", s_sshd->port(), QString::fromStdString(s_sshd->user()),
                                QString::fromStdString(s_sshd->password()), 10000))
            return nullptr;
        return client;
    }

    static inline std::unique_ptr<qeltest::TempDir> s_home;
    static inline std::unique_ptr<qeltest::SshdFixture> s_sshd;
};

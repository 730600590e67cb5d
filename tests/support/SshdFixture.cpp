/*
 * Sets up a simulated device's SSH server with a fixed login and home and a prompt the caller
 * chooses.
 */
#include "qeltest/SshdFixture.h"

#include "qeltest/ChildProcess.h"

namespace qeltest {

std::string SshdFixture::unavailableReason()
{
    // Tested first, so this reason hides any that DeviceSshd would give.
    if (!inPrivateNetns())
        return "the sshd fixture needs the private namespaces of a NETNS test";
    return vykreadersim::DeviceSshd::unavailableReason();
}

SshdFixture::SshdFixture(std::string prompt)
{
    vykreadersim::DeviceSshd::Options o;
    o.login = "qelsshtest";
    o.home = "/userdata";
    o.prompt = std::move(prompt);
    m_sshd = std::make_unique<vykreadersim::DeviceSshd>(o);
}

SshdFixture::~SshdFixture() = default;

} // namespace qeltest

// A send on receive made after its answer was handed over: shown with the answer when made by then, handed over by
// the network thread otherwise; never both, never neither, whatever the order of the two threads.
#include "TriggerChain.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TriggerChain::Send sendOf(int n)
{
    TriggerChain::Send send;
    send.stamp.monotonicNs = n;
    send.result = n % 3 == 0 ? -3 : 5;
    send.text = QString("TRIG %1").arg(n);
    return send;
}

TEST(PendingSend, ShownWithTheAnswerOrHandedOverByTheNetworkThread)
{
    {
        TriggerChain::PendingSend pending; // made before the window gets to the answer
        EXPECT_FALSE(pending.made(sendOf(1)));
        const std::optional<TriggerChain::Send> taken = pending.take();
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->text, "TRIG 1");
        EXPECT_EQ(taken->result, 5);
    }
    {
        TriggerChain::PendingSend pending; // the window got there first: the network thread hands it over
        EXPECT_FALSE(pending.take());
        EXPECT_TRUE(pending.made(sendOf(2)));
    }
    // Both threads at once, many times: exactly one side shows each send, with all it carries.
    for (int n = 0; n < 2000; ++n) {
        TriggerChain::PendingSend pending;
        bool handedOver = false;
        std::thread network([&] { handedOver = pending.made(sendOf(n)); });
        const std::optional<TriggerChain::Send> taken = pending.take();
        network.join();
        ASSERT_NE(bool(taken), handedOver) << n;
        if (taken) {
            EXPECT_EQ(taken->text, sendOf(n).text);
            EXPECT_EQ(taken->result, sendOf(n).result);
            EXPECT_EQ(taken->stamp.monotonicNs, n);
        }
    }
}

} // namespace

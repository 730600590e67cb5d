// Where the server channel's triggers go and which connection gives way when its places are taken.
#include "ServerPeers.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const ServerPeers::Clock::time_point t0{};

TEST(ServerPeersTest, TriggersGoToTheChosenPeerToAllOrToTheFirstStillConnected)
{
    ServerPeers peers;
    EXPECT_TRUE(peers.targets().isEmpty());
    peers.add(1, "127.0.0.1", 40001, t0);
    peers.add(2, "127.0.0.2", 40002, t0);
    peers.add(3, "127.0.0.3", 40003, t0);
    EXPECT_EQ(peers.targets(), QList<int>{1});
    peers.choose(2);
    EXPECT_EQ(peers.targets(), QList<int>{2});
    EXPECT_EQ(peers.name(2), "127.0.0.2:40002");
    peers.choose(ServerPeers::kAll);
    EXPECT_EQ(peers.targets(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(peers.target(), 0) << "several targets are no single one";
    peers.choose(42); // no such peer
    EXPECT_EQ(peers.choice(), ServerPeers::kFirstConnected);
    EXPECT_EQ(peers.targets(), QList<int>{1});
}

TEST(ServerPeersTest, TheChoiceFollowsItsAddressAcrossAReconnect)
{
    ServerPeers peers;
    peers.add(1, "127.0.0.1", 40001, t0);
    peers.add(2, "127.0.0.2", 40002, t0);
    peers.choose(2);
    // The chosen reader goes: triggers go nowhere (not to the first still connected) while it is away.
    peers.remove(2);
    EXPECT_EQ(peers.choice(), ServerPeers::kAwaited);
    EXPECT_EQ(peers.awaitedAddress(), "127.0.0.2");
    EXPECT_TRUE(peers.targets().isEmpty());
    peers.add(3, "127.0.0.3", 40003, t0);
    peers.choose(ServerPeers::kAwaited); // the list shown anew keeps the awaited entry
    EXPECT_TRUE(peers.targets().isEmpty());
    // Back from its address, on another port: triggers go to it again.
    peers.add(4, "127.0.0.2", 40100, t0);
    EXPECT_EQ(peers.targets(), QList<int>{4});
    EXPECT_TRUE(peers.awaitedAddress().isEmpty());
    // A second connection of the chosen address stands in for the one that goes.
    peers.add(5, "127.0.0.2", 40101, t0);
    peers.remove(4);
    EXPECT_EQ(peers.targets(), QList<int>{5});
    // Choosing another entry ends the wait for good.
    peers.remove(5);
    peers.choose(ServerPeers::kFirstConnected);
    peers.add(6, "127.0.0.2", 40102, t0);
    EXPECT_EQ(peers.targets(), QList<int>{1});
}

TEST(ServerPeersTest, TheLeastUsefulConnectionGivesWay)
{
    struct Case {
        const char* label;
        int choice;
        std::vector<std::tuple<int, const char*, int, bool>> peers; // id, address, seconds idle, sent data
        int expected;
    };
    const std::vector<Case> cases = {
        {"places suffice", ServerPeers::kFirstConnected, {{1, "a", 9, false}, {2, "a", 9, false}}, 0},
        {"the first connected (the target) and the newest stay",
         ServerPeers::kFirstConnected,
         {{1, "a", 30, false}, {2, "b", 20, false}, {3, "b", 0, false}},
         2},
        {"silent before talking",
         ServerPeers::kFirstConnected,
         {{1, "a", 30, false}, {2, "b", 50, true}, {3, "c", 10, false}, {4, "d", 0, false}},
         3},
        {"the address holding most places",
         ServerPeers::kFirstConnected,
         {{1, "a", 30, false}, {2, "r", 40, false}, {3, "x", 20, false}, {4, "x", 10, false}, {5, "y", 0, false}},
         3},
        {"the longest idle of equals",
         ServerPeers::kFirstConnected,
         {{1, "a", 30, false}, {2, "b", 10, false}, {3, "c", 25, false}, {4, "d", 0, false}},
         3},
        {"the chosen peer stays, the first connected may go",
         2,
         {{1, "a", 30, false}, {2, "b", 40, false}, {3, "c", 20, false}, {4, "d", 0, false}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ServerPeers peers;
        for (const auto& [id, address, idle, talked] : c.peers) {
            peers.add(id, address, 40000 + id, t0 + 100s - std::chrono::seconds(idle));
            if (talked)
                peers.touch(id, t0 + 100s - std::chrono::seconds(idle));
        }
        peers.choose(c.choice);
        EXPECT_EQ(peers.giveWay(static_cast<int>(c.peers.size()) - 1 + (c.expected == 0 ? 1 : 0)), c.expected);
    }
}

} // namespace

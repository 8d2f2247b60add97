/*
 * Checks that the network made by CreateNetwork does nothing: host, join and disconnect report
 * false, sending and updating are accepted, and the reserved queries give false or zero.
 */
#include "engine/Network.h"

#include <gtest/gtest.h>

#include <memory>

using namespace braxGame;

// Play is always single-player: nothing connects and nothing blocks a level change.
TEST(Network, NullNetworkNeverConnectsOrBlocks)
{
    std::unique_ptr<Network> network(CreateNetwork());
    ASSERT_NE(network, nullptr);
    EXPECT_FALSE(network->Host());
    EXPECT_FALSE(network->Join());
    EXPECT_FALSE(network->Disconnect());
    network->SendProjectile(braxVector(1, 2, 3, 1), braxVector(0, 0, 1, 0), 2, 5, 7);
    // Update gets null for all three pointer arguments, so it must not need them.
    network->Update(1.0f / 30.0f, nullptr, nullptr, nullptr);
    EXPECT_FALSE(network->IsLevelChangeBlocked());
    EXPECT_FALSE(network->Reserved6());
    EXPECT_EQ(network->Reserved8(), 0);
    EXPECT_EQ(network->Reserved9(3), 0);
}

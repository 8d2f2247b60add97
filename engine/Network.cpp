/*
 * Supplies the network binding: each call returns a new Network_null on the heap.
 */
#include "engine/Network.h"

namespace braxGame {

Network* CreateNetwork()
{
    return new Network_null();
}

} // namespace braxGame

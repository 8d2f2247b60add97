#pragma once
// The peak limiter as an XAudio2 effect (an XAPO) for the mastering voice, where it sees the sum
// of every sound just before the device.
#include <objbase.h>

namespace braxGame {

// A new limiter effect with one reference, which the caller releases once the voice holds its own.
// XAudio2 2.8 and 2.7 call the same operations in the same order and ask for them under different
// interface ids: the binding names its version's.
IUnknown* CreateLimiterXapo(const IID& xapoInterface);

} // namespace braxGame

#pragma once
#include "engine/Math.h"

#include <memory>
#include <vector>

// A random source that hands out the given numbers in turn and then starts over, so a test pins
// what a rule draws. Copies share their place in the sequence; Draws() counts what was taken.
class PinnedRandom {
public:
    explicit PinnedRandom(std::vector<int> values) : state(std::make_shared<State>(State{std::move(values), 0})) {}

    braxGame::RandomSource Source() const
    {
        std::shared_ptr<State> shared = state;
        return [shared] {
            const int value = shared->values[shared->drawn % shared->values.size()];
            ++shared->drawn;
            return value;
        };
    }
    size_t Draws() const { return state->drawn; }

private:
    struct State {
        std::vector<int> values;
        size_t drawn;
    };
    std::shared_ptr<State> state;
};

#pragma once
#include "engine/graphics/Graphics.h"

#include <vector>

namespace braxGame {

// One Direct3D input element described without the API: semantic, float count and byte offset.
struct InputElementPlan {
    const char* semanticName; // "POSITION", "COLOUR" or "TEX"
    int semanticIndex;        // 1 for TEXCOORD1, else 0
    int components;           // 1 to 4 floats
    int byteOffset;
};

// Number of entries of a layout up to and including its first END entry.
int CountLayoutEntries(const VertexElement* layout);

// The input elements of a layout, one per entry before END, in layout order. Entries whose type
// has no semantic here (sprite types, unknown codes) or whose component count is not 1 to 4 are
// left out with a warning. hasColour tells whether a COLOUR element was kept.
std::vector<InputElementPlan> PlanInputElements(const VertexElement* layout, bool* hasColour);

} // namespace braxGame

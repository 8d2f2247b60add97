/*
 * Turns an END-terminated vertex layout into Direct3D input element descriptions that use no API
 * types: each kept entry gets a semantic name, its float count and a byte offset.
 */
#include "renderers/d3d11/InputElementPlan.h"

#include "engine/Helpers.h"
#include "engine/Log.h"

namespace braxGame {

// The count includes the END entry itself, so a layout holding only END gives 1.
int CountLayoutEntries(const VertexElement* layout)
{
    int count = 0;
    while (layout[count].type != END)
        ++count;
    return count + 1;
}

std::vector<InputElementPlan> PlanInputElements(const VertexElement* layout, bool* hasColour)
{
    std::vector<InputElementPlan> elements;
    *hasColour = false;
    for (const VertexElement* entry = layout; entry->type != END; ++entry) {
        // Layout offsets count floats, and times 4 gives bytes: offset 3 becomes byte 12.
        InputElementPlan plan = {nullptr, 0, entry->components, entry->offset * 4};
        switch (entry->type) {
        case POSITION: plan.semanticName = "POSITION"; break;
        case COLOUR: plan.semanticName = "COLOUR"; break;
        case TEXCOORD0: plan.semanticName = "TEX"; break;
        case TEXCOORD1: plan.semanticName = "TEX"; plan.semanticIndex = 1; break;
        default: break;
        }
        // A skipped entry leaves no gap to close, since every kept entry carries its own offset.
        if (!plan.semanticName || entry->components < 1 || entry->components > 4) {
            Log("braxBuffer::SetFormat() : (Direct3D11 Warning) Unsupported vertex element skipped! Type " +
                IntToString(entry->type) + ", components " + IntToString(entry->components));
            continue;
        }
        if (entry->type == COLOUR)
            *hasColour = true;
        elements.push_back(plan);
    }
    return elements;
}

} // namespace braxGame

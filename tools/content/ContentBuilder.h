#pragma once
#include "tools/content/SourceFile.h"

#include <string>
#include <vector>

namespace braxGame {

struct BuildSummary {
    int files = 0;
    size_t bytes = 0;
    // Sources the game takes but shows worse than they read ("FILE:LINE: ..."), in file order.
    std::vector<std::string> warnings;
};

// Reads every source under contentDir (pictures/, sounds.txt, props.txt, actors.txt,
// weapons.txt, levels/, cutscenes/), checks them and writes outDir/Media/... The first problem
// stops the build before anything is written.
bool BuildContent(const std::string& contentDir, const std::string& outDir, ContentError& error, BuildSummary& summary);

// Every file under Media\ that the game opens by a fixed name.
const std::vector<std::string>& RequiredMediaFiles();

} // namespace braxGame

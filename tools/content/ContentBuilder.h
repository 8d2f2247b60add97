#pragma once
#include "tools/content/SourceFile.h"

#include <string>

namespace braxGame {

struct BuildSummary {
    int files = 0;
    size_t bytes = 0;
};

// Reads every source under contentDir (pictures/, sounds.txt, props.txt, actors.txt,
// weapons.txt, levels/, cutscenes/), checks them and writes outDir/Media/... The first problem
// stops the build before anything is written.
bool BuildContent(const std::string& contentDir, const std::string& outDir, ContentError& error, BuildSummary& summary);

// Every file under Media\ that the game opens by a fixed name.
const std::vector<std::string>& RequiredMediaFiles();

} // namespace braxGame

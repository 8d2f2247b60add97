#pragma once
#include <string>
#include <vector>

namespace braxGame {

// An actor's dialogue cut into the pages the dialogue box shows, with the event names each page
// raises. Names between '<' and '>' in the text are events: they are not shown and take no room.
struct DialogPages {
    std::vector<std::string> pages;  // at most three lines each
    std::vector<std::string> events; // per page, its event names joined with ","; one more may follow
};

// Line ends made "\n", then lines longer than 19 visible characters broken at their last space.
std::string WrapDialogText(const std::string& text);

// Pages of three lines from wrapped text. A page is pushed at every third line break (which is
// dropped); a last page is pushed when it has text, and its events in any case.
DialogPages CutDialogPages(const std::string& wrapped);

} // namespace braxGame

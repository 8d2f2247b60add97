#pragma once

namespace braxGame {

class Graphics;
class Gui;

// Loads the four pictures every menu's widget list draws with into the list, which owns them.
void LoadGuiTextures(Gui* gui, Graphics* graphics);

} // namespace braxGame

/*
 * Loads the cursor, button, checkbox and slider textures into the matching fields of the given
 * Gui; the graphics argument is passed straight on to LoadTexture.
 */
#include "game/states/MenuTextures.h"
#include "engine/graphics/TextureFile.h"
#include "game/states/Gui.h"

namespace braxGame {

void LoadGuiTextures(Gui* gui, Graphics* graphics)
{
    gui->cursorTexture = LoadTexture("Media\\gui_cursor.braxTexture", graphics, false);
    gui->buttonTexture = LoadTexture("Media\\gui_button.braxTexture", graphics, false);
    gui->checkboxTexture = LoadTexture("Media\\gui_checkbox.braxTexture", graphics, false);
    gui->sliderTexture = LoadTexture("Media\\gui_slider.braxTexture", graphics, false);
}

} // namespace braxGame

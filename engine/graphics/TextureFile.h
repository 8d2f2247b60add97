#pragma once
#include <string>

namespace braxGame {

class BinaryReader;
class Graphics;
class Texture;

// Reads a .braxTexture file into a new texture; null (and a log line) when it can't.
Texture* LoadTexture(const std::string& path, Graphics* graphics, bool buildMipmaps);
// One palettized image body at the reader's position.
Texture* ReadPaletteTexture(Graphics* graphics, BinaryReader& in, bool buildMipmaps);
// The variant with a presence byte; a null device reads past the image and returns null.
Texture* ReadEmbeddedTexture(Graphics* graphics, BinaryReader& in);

} // namespace braxGame

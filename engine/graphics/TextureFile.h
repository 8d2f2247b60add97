#pragma once
#include <string>

namespace braxGame {

class BinaryReader;
class Graphics;
class Texture;

// Magic number of .braxTexture files.
const unsigned int TEXTURE_FILE_MAGIC = 0xFEE1DEADu;

// Reads a .braxTexture file into a new texture; null (and a log line) when it can't.
Texture* LoadTexture(const std::string& path, Graphics* graphics, bool buildMipmaps);

// One palettized image body at the reader's position. A body whose sizes, palette count or
// palette indices don't fit the bytes present logs "Invalid Texture file: " with the quoted
// source name, marks the reader failed and gives null.
Texture* ReadPaletteTexture(Graphics* graphics, BinaryReader& in, bool buildMipmaps,
                            const std::string& source = std::string());

// The variant with a presence byte (none: one byte read, null). A null device reads past the
// image and returns null. Bad images are refused as above.
Texture* ReadEmbeddedTexture(Graphics* graphics, BinaryReader& in, const std::string& source = std::string());

} // namespace braxGame

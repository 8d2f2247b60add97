/*
 * Turns the props file's type records into templates and gives placed props their behaviour.
 * ReadPropType reads the fixed fields, then two picture slots. Embedded pictures are appended to
 * the shared textures vector, which owns them; the type keeps only raw pointers, which
 * TakeTypeFrom copies into each prop. Update runs a dying prop's countdown, and ComputeBox derives
 * the bounds from position, size and offset.
 */
#include "game/world/SceneObject.h"
#include "engine/BinaryReader.h"
#include "engine/Helpers.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureFile.h"
#include "game/world/SceneFormat.h"

namespace braxGame {

namespace {

bool _FlagSet(BinaryReader& in)
{
    return in.I8() > 0;
}

// A picture slot: only its one mode carries a name (unused) and a presence flag, then the picture.
bool _ReadPicture(BinaryReader& in, Graphics* graphics, bool buildMipmaps,
                  std::vector<std::unique_ptr<Texture>>& textures, const std::string& source, Texture*& texture)
{
    texture = nullptr;
    // Any other mode byte ends the slot with no picture. Returning in.Ok() still reports a read
    // past the end.
    if (in.U8() != PROP_PICTURE_MODE)
        return in.Ok();
    // The name is only read past.
    ReadString8(in);
    if (!_FlagSet(in))
        return in.Ok();
    // Indices are always raw here, and no pixel budget is passed, unlike a level material's
    // picture.
    if (!ReadPalettePicture(graphics, in, PaletteIndices::Raw, buildMipmaps, texture, source))
        return false;
    // Only a texture that was actually made is owned by the vector.
    if (texture)
        textures.emplace_back(texture);
    return true;
}

} // namespace

void SceneObject::Update(float dt)
{
    // The default of -1 keeps the countdown still until something sets it. It may end below zero
    // by up to dt: 0.01 - 0.016 gives -0.006.
    if (active && alive && destructible && dying && countdown >= 0)
        countdown -= dt;
}

void SceneObject::ComputeBox()
{
    // With position x 10, size x 4 and offset x 1, the box spans x 7 to 11.
    boxMin = braxVector(position.x - size.x / 2 - offset.x, position.y - size.y / 2 - offset.y,
                        position.z - size.z / 2 - offset.z, 1);
    boxMax = braxVector(position.x + size.x / 2 - offset.x, position.y + size.y / 2 - offset.y,
                        position.z + size.z / 2 - offset.z, 1);
}

void SceneObject::TakeTypeFrom(const SceneObject& type)
{
    name = type.name;
    size = type.size;
    offset = type.offset;
    texture = type.texture;
    destroyedTexture = type.destroyedTexture;
    destructible = type.destructible;
    explodes = type.explodes;
    explosionIndex = type.explosionIndex;
    givesWeapon = type.givesWeapon;
    weaponIndex = type.weaponIndex;
    givesHealth = type.givesHealth;
    amount = type.amount;
    solid = type.solid;
}

bool ReadPropType(BinaryReader& in, Graphics* graphics, std::vector<std::unique_ptr<Texture>>& textures,
                  SceneObject& type, const std::string& source)
{
    type = SceneObject();
    type.typeId = in.I32();
    type.name = ReadString8(in);
    const float width = in.F32();
    const float height = in.F32();
    // With a depth of 0, the box has no thickness along z.
    type.size = braxVector(width, height, 0, 1);
    const float offsetX = in.F32();
    const float offsetY = in.F32();
    type.offset = braxVector(offsetX, offsetY, 0, 1);
    type.solid = _FlagSet(in);
    type.destructible = _FlagSet(in);
    type.explodes = _FlagSet(in);
    type.explosionIndex = in.I32();
    type.givesWeapon = _FlagSet(in);
    type.weaponIndex = in.I32();
    type.givesHealth = _FlagSet(in);
    type.amount = in.I32();
    // The fixed fields are checked first, so a short record never reaches the picture reads.
    if (!in.Ok())
        return false;
    // The picture is made without mipmaps and the destroyed picture with them, as the game has
    // always drawn them.
    if (!_ReadPicture(in, graphics, false, textures, source, type.texture))
        return false;
    return _ReadPicture(in, graphics, true, textures, source, type.destroyedTexture);
}

} // namespace braxGame

/*
 * Turns one entry of the actor definitions file into an Actor template and an optional
 * sprite-sheet picture. ReadActorType reads the fixed fields in file order and hands the sheet
 * block to _ReadSheet. Only when both succeed does it make the four sounds and set the values
 * every type starts with.
 */
#include "game/world/ActorDefinitions.h"
#include "engine/BinaryReader.h"
#include "engine/Helpers.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureFile.h"
#include "game/world/ActorFormat.h"
#include "sound/SoundPlayer.h"

namespace braxGame {

namespace {

Sound* _MakeSound(SoundPlayer* player, const std::string& name)
{
    // No player or no name gives no sound, while the name itself stays in the Actor either way.
    if (!player || name.empty())
        return nullptr;
    return player->GetSound(player->CreateSound("Media\\Sounds\\" + name, false));
}

// Only one has-sheet value brings a block: its name (unused), a presence flag and the picture.
bool _ReadSheet(BinaryReader& in, Graphics* graphics, ActorTypeSheet& sheet)
{
    // A has-sheet byte other than ACTOR_SHEET_PRESENT means no block follows, and the result is
    // only whether that byte could be read.
    if (in.U8() != ACTOR_SHEET_PRESENT)
        return in.Ok();
    ReadString8(in);
    // A presence flag of zero or below leaves the sheet absent, with its name already consumed.
    if (in.I8() <= 0)
        return in.Ok();
    Texture* picture = nullptr;
    if (!ReadPalettePicture(graphics, in, PaletteIndices::Raw, false, picture, "Media\\Vantor.braxNPCs"))
        return false;
    sheet.present = true;
    sheet.picture.reset(picture);
    return true;
}

} // namespace

bool ReadActorType(BinaryReader& in, Graphics* graphics, SoundPlayer* sounds, Actor& type, ActorTypeSheet& sheet)
{
    // Both outputs are reset first, so no field of an earlier entry carries over into this one.
    type = Actor();
    sheet = ActorTypeSheet();
    type.typeIndex = in.I32();
    type.typeName = ReadString8(in);
    const float width = in.F32();
    const float height = in.F32();
    type.size = braxVector(width, height, 0, 1);
    type.team = in.I32();
    type.health = type.maximumHealth = in.I32();
    type.projectileValue = in.I32();
    type.speed = in.F32();
    type.attackInterval = in.F32();
    type.projectileIndex = in.I32();
    type.bloodType = in.I32();
    type.painPauses = in.I8() > 0;
    type.attackSoundName = ReadString8(in);
    type.idleSoundName = ReadString8(in);
    type.repositionSoundName = ReadString8(in);
    type.deathSoundName = ReadString8(in);
    // Sounds are made only once every byte of the entry is in. On a failed read the sheet is
    // reset, which frees any picture it took.
    if (!in.Ok() || !_ReadSheet(in, graphics, sheet)) {
        sheet = ActorTypeSheet();
        return false;
    }

    type.attackSound = _MakeSound(sounds, type.attackSoundName);
    type.idleSound = _MakeSound(sounds, type.idleSoundName);
    type.repositionSound = _MakeSound(sounds, type.repositionSoundName);
    type.deathSound = _MakeSound(sounds, type.deathSoundName);
    type.thinking = true;
    type.drawn = true;
    type.attackRange = 1.5f;
    type.heading = braxVector(1, 0, 0, 1);
    return true;
}

} // namespace braxGame

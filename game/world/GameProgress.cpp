/*
 * Keeps the player's progress between levels and stores it in a single binary save file. NewGame
 * and SetLevel both reset the record through _ClearLevelState. Save writes the fields in a fixed
 * order with the local writers, and Load reads them back in the same order into a copy. That copy
 * replaces the record only when every read and check has passed, so a change to one field's place
 * or encoding must be made in both Save and Load.
 */
#include "game/world/GameProgress.h"
#include "engine/BinaryReader.h"
#include "engine/BinaryWriter.h"
#include "engine/Helpers.h"
#include "engine/Log.h"
#include "game/world/Actor.h"
#include "game/world/SaveFormat.h"

#include <cmath>
#include <cstring>

namespace braxGame {

// Empties the per-level lists, and also ammo and owned weapons; health, difficulty, the current
// weapon and the global values are left to the callers.
void GameProgress::_ClearLevelState()
{
    ammo.clear();
    ownedWeapons.clear();
    savedProps.clear();
    savedActors.clear();
    triggerFired.clear();
}

void GameProgress::NewGame()
{
    _ClearLevelState();
    sceneFile = "Media\\zindrel_0.braxScene";
    entryTrigger.clear();
    // A new game in the same run must not inherit the scripts' values of the last one.
    globalValues.clear();
    health = START_HEALTH;
    newGame = true;
    poseSaved = false;
    currentWeapon = 0;
}

void GameProgress::SetLevel(const std::string& level, const std::string& entry)
{
    // A level change drops the last level's props, actors and fired triggers, together with ammo
    // and owned weapons, while health and globalValues carry on. Example: level "x" with entry "e"
    // gives sceneFile Media\x.braxScene.
    _ClearLevelState();
    sceneFile = "Media\\" + level + ".braxScene";
    entryTrigger = entry;
    poseSaved = false;
    newGame = false;
}

std::string GameProgress::SavePath()
{
    return "Save\\save_" + IntToString(0) + ".Save";
}

namespace {

void WriteText(BinaryWriter& out, const std::string& text)
{
    // The length counts the terminating zero, so "ab" is stored as 3 followed by the bytes 'a',
    // 'b', 0; ReadText depends on that.
    out.U32(static_cast<uint32_t>(text.size() + 1));
    out.Bytes(text.c_str(), text.size() + 1);
}

void WriteBits(BinaryWriter& out, const std::vector<bool>& bits)
{
    out.I32(static_cast<int32_t>(bits.size()));
    for (bool bit : bits)
        out.U8(bit ? 1 : 0);
}

// Texts are stored with their terminating zero: a length of 0 never appears in a good file.
bool ReadText(BinaryReader& in, std::string& text)
{
    const uint32_t length = in.U32();
    if (length == 0 || !in.Fits(length, 1))
        return false;
    text = in.Text(length);
    // Cuts the text at its first zero byte, so neither the stored terminator nor a zero inside the
    // text ends up in the string.
    text.resize(std::strlen(text.c_str()));
    return in.Ok();
}

bool ReadCount(BinaryReader& in, uint64_t recordSize, int32_t& count)
{
    count = in.I32();
    // A negative count, or one whose records the reader's Fits check rejects at recordSize bytes
    // each, is refused before any loop runs, so a damaged count cannot drive a huge read.
    return in.Ok() && count >= 0 && in.Fits(static_cast<uint64_t>(count), recordSize);
}

bool ReadBits(BinaryReader& in, std::vector<bool>& bits)
{
    int32_t count;
    if (!ReadCount(in, 1, count))
        return false;
    for (int32_t i = 0; i < count; ++i)
        bits.push_back(in.I8() > 0);
    return in.Ok();
}

// No walk or fall reaches this far from the origin (ten years of falling stay short of it), and
// within it the squared distance between two points is still a float.
const float WORLD_COORDINATE_LIMIT = 1e18f;

bool InWorld(const braxVector& p)
{
    // Written as !(x <= limit) so that a NaN coordinate, for which every comparison is false, is
    // refused along with one beyond the limit.
    for (float coordinate : {p.x, p.y, p.z})
        if (!(std::fabs(coordinate) <= WORLD_COORDINATE_LIMIT))
            return false;
    return true;
}

// What the game can hold for the player: a save with anything else was not written by it. Any
// health of 0 or less is a dead player of an older save, which the level entry mends.
bool PlayerPossible(const GameProgress& p)
{
    // The difficulty is checked as a range, not against the menu's exact choices: 1.3 passes, 0.4
    // or 2.5 fails, and a NaN fails both comparisons.
    return p.health <= HEALTH_LIMIT && InWorld(p.position) &&
           std::isfinite(p.orientation.x) && std::isfinite(p.orientation.y) &&
           p.difficulty >= GameProgress::EASIEST_DIFFICULTY && p.difficulty <= GameProgress::HARDEST_DIFFICULTY;
}

braxVector ReadVector3(BinaryReader& in)
{
    braxVector v(0, 0, 0, 1);
    v.x = in.F32();
    v.y = in.F32();
    v.z = in.F32();
    return v;
}

void WriteVector3(BinaryWriter& out, const braxVector& v)
{
    out.F32(v.x);
    out.F32(v.y);
    out.F32(v.z);
}

} // namespace

bool GameProgress::Save()
{
    MakeDirectory("Save");
    BinaryWriter out;
    out.U32(SAVE_FILE_MAGIC);
    out.I32(SAVE_FILE_VERSION);
    WriteText(out, sceneFile);
    out.I32(health);
    WriteVector3(out, position);
    out.F32(orientation.x);
    out.F32(orientation.y);
    out.F32(difficulty);
    WriteBits(out, ownedWeapons);
    out.I32(currentWeapon);
    out.I32(static_cast<int32_t>(ammo.size()));
    for (int count : ammo)
        out.I32(count);
    out.I32(static_cast<int32_t>(savedActors.size()));
    for (const SavedEntity& actor : savedActors) {
        out.I32(actor.type);
        out.I32(actor.health);
        out.U8(actor.active ? 1 : 0);
        WriteVector3(out, actor.position);
        WriteVector3(out, actor.heading);
        out.I32(actor.team);
        WriteText(out, actor.dialogText);
    }
    out.I32(static_cast<int32_t>(savedProps.size()));
    for (const SavedEntity& prop : savedProps) {
        out.I32(prop.type);
        // A prop's health is stored only as alive or not (1 when above 0, else 0), so Load gets
        // back 1 or 0 rather than the health it had.
        out.I32(prop.health > 0 ? 1 : 0);
        out.U8(prop.active ? 1 : 0);
        WriteVector3(out, prop.position);
    }
    WriteBits(out, triggerFired);
    WriteText(out, globalValues);

    if (!out.SaveFile(SavePath())) {
        Log("Unable to open file: \"" + SavePath() + "\"");
        return false;
    }
    // Only a written file ends the new-game state; a failed write leaves newGame as it was.
    newGame = false;
    return true;
}

GameProgress::LoadResult GameProgress::Load()
{
    const std::string path = SavePath();
    std::vector<uint8_t> bytes;
    std::string reason;
    const BinaryReader::LoadResult read = BinaryReader::LoadFile(path, bytes, &reason);
    if (read == BinaryReader::LoadResult::UNREADABLE) {
        Log("Unable to read file: \"" + path + "\" (" + reason + ")");
        return LOAD_UNREADABLE;
    }
    if (read == BinaryReader::LoadResult::MISSING) {
        Log("Unable to open file: \"" + path + "\"");
        NewGame();
        return LOAD_MISSING;
    }
    BinaryReader in(bytes);
    const uint32_t magic = in.U32();
    const int32_t version = in.I32();
    if (!in.Ok() || magic != SAVE_FILE_MAGIC) {
        Log("Invalid Save file: \"" + path + "\"");
        NewGame();
        return LOAD_REFUSED;
    }
    if (version != SAVE_FILE_VERSION) {
        Log("Save file is too old: \"" + path + "\"");
        NewGame();
        return LOAD_REFUSED;
    }

    // Read into a copy: the record changes only when the whole file was good.
    GameProgress loaded;
    // NewGame gives the copy a new game's defaults for everything the file does not hold, such as
    // an empty entryTrigger; newGame is then cleared because this is a continued game.
    loaded.NewGame();
    loaded.newGame = false;

    bool good = ReadText(in, loaded.sceneFile);
    loaded.health = in.I32();
    loaded.position = ReadVector3(in);
    loaded.orientation.x = in.F32();
    loaded.orientation.y = in.F32();
    loaded.difficulty = in.F32();
    loaded.poseSaved = true;
    // Checked here, before the lists, so a player record no game can hold is refused without
    // reading further. Each later step runs only while good holds, and once it is false the &&
    // chains skip their reads.
    good = good && in.Ok() && PlayerPossible(loaded) && ReadBits(in, loaded.ownedWeapons);
    loaded.currentWeapon = in.I32();
    int32_t count = 0;
    good = good && ReadCount(in, 4, count);
    for (int32_t i = 0; good && i < count; ++i)
        loaded.ammo.push_back(in.I32());
    // Each actor ends in a text of varying length, so its count is checked against a least size
    // per record, while props have a fixed size.
    good = good && ReadCount(in, SAVED_ACTOR_BYTES_AT_LEAST, count);
    for (int32_t i = 0; good && i < count; ++i) {
        SavedEntity actor;
        actor.type = in.I32();
        actor.health = in.I32();
        actor.active = in.I8() > 0;
        actor.position = ReadVector3(in);
        actor.heading = ReadVector3(in);
        actor.team = in.I32();
        // Overwrites good, which the loop condition tests, so a bad dialog text stops the actors
        // at that one; reaching this line means good was true, so nothing earlier is lost.
        good = ReadText(in, actor.dialogText);
        loaded.savedActors.push_back(actor);
    }
    good = good && ReadCount(in, SAVED_PROP_BYTES, count);
    for (int32_t i = 0; good && i < count; ++i) {
        SavedEntity prop;
        prop.type = in.I32();
        prop.health = in.I32();
        prop.active = in.I8() > 0;
        prop.position = ReadVector3(in);
        loaded.savedProps.push_back(prop);
    }
    good = good && ReadBits(in, loaded.triggerFired) && ReadText(in, loaded.globalValues);

    if (!good || !in.Ok()) {
        Log("Invalid Save file: \"" + path + "\"");
        NewGame();
        return LOAD_REFUSED;
    }
    *this = loaded;
    return LOAD_OK;
}

} // namespace braxGame

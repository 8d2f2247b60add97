/*
 * Turns parsed entries of the weapons, props and actors files into the records of a Definitions,
 * checking each field as it goes and stopping at the first failure, which is recorded in the
 * ContentError. Names become indices through the maps in Definitions. Weapons, projectiles and
 * explosions are numbered in a first pass, so entries may refer to ones further down. Props and
 * actors look up those same maps, so ReadWeaponDefinitions has to run before the other two. Small
 * helpers each read one keyed line and return false only when they record a failure.
 */
#include "tools/content/Definitions.h"

namespace braxGame {

namespace {

// Resolves a name against an index table; "none" gives the fallback.
bool _Lookup(EntryFields& fields, const std::string& key, const std::map<std::string, int>& table, const char* what,
             int fallback, int& index)
{
    // Set before any early return, so an absent key or "none" leaves the caller with the fallback.
    index = fallback;
    const SourceLine* line = fields.Line(key);
    if (!line)
        return true;
    // The line must be the key followed by exactly one name; "projectile a b" fails.
    if (line->words.size() != 2)
        return fields.Fail(*line, key + " needs one name");
    if (line->words[1] == "none")
        return true;
    auto found = table.find(line->words[1]);
    if (found == table.end())
        return fields.Fail(*line, std::string("no ") + what + " named \"" + line->words[1] + "\"");
    index = found->second;
    return true;
}

// A missing key leaves file empty. A named sound must be in the given set, and its file name is
// the name with ".ogg" appended, e.g. "door" becomes "door.ogg".
bool _Sound(EntryFields& fields, const std::string& key, const std::set<std::string>& sounds, std::string& file)
{
    file.clear();
    const SourceLine* line = fields.Line(key);
    if (!line)
        return true;
    if (line->words.size() != 2)
        return fields.Fail(*line, key + " needs one sound name");
    if (!sounds.count(line->words[1]))
        return fields.Fail(*line, "no sound named \"" + line->words[1] + "\" in sounds.txt");
    file = line->words[1] + ".ogg";
    return true;
}

// word selects which word of the line names the picture, so one line can list several frames; a
// failure is placed at the entry's file and the line's number.
bool _Picture(EntryFields& fields, const SourceLine& line, size_t word, PictureLibrary& pictures, Picture& picture,
              ContentError& error)
{
    if (line.words.size() <= word)
        return fields.Fail(line, line.words[0] + " needs a picture name");
    return pictures.Get(line.words[word], picture, error, fields.Entry().file, line.number);
}

// Returns false when the key is absent and true for a bare key; "0" turns it off and any other
// integer turns it on.
bool _Flag(EntryFields& fields, const std::string& key)
{
    const SourceLine* line = fields.Line(key);
    if (!line)
        return false;
    int value = 1;
    if (line->words.size() > 1 && !ParseInt(line->words[1], value))
        fields.Fail(*line, key + " takes no value or 0/1");
    return value != 0;
}

bool _Name(const SourceEntry& entry, ContentError& error)
{
    // The head line must be exactly the kind and the name, e.g. "weapon pistol".
    if (entry.head.words.size() != 2)
        return error.Fail(entry.file, entry.head.number, "write: " + entry.Kind() + " NAME");
    if (entry.Name().size() > 255)
        return error.Fail(entry.file, entry.head.number, "name longer than 255 characters");
    return true;
}

// An absent key leaves set as it was. All five numbers are parsed before any is stored, so a bad
// word changes nothing.
bool _Set(EntryFields& fields, const std::string& key, ParticleSetRecord& set)
{
    const SourceLine* line = fields.Line(key);
    if (!line)
        return true;
    float v[5];
    if (line->words.size() != 6)
        return fields.Fail(*line, "write: " + key + " SIZE GROWTH SPEED LIFETIME COUNT");
    for (int i = 0; i < 5; ++i)
        if (!ParseFloat(line->words[i + 1], v[i]))
            return fields.Fail(*line, "write: " + key + " SIZE GROWTH SPEED LIFETIME COUNT");
    // COUNT is read as a float and truncated toward zero, so "12.9" gives 12.
    set = {v[0], v[1], v[2], v[3], static_cast<int32_t>(v[4])};
    return true;
}

} // namespace

// Works in two passes. The first numbers every weapon, projectile and explosion per kind in file
// order, rejecting unknown kinds and duplicate names. The second builds the records and resolves
// names against those numbers. Records are pushed in the same order as the numbering, so each
// index in the maps is the record's position in its vector.
bool ReadWeaponDefinitions(const std::vector<SourceEntry>& entries, PictureLibrary& pictures,
                           const std::set<std::string>& sounds, Definitions& out, ContentError& error)
{
    WeaponsFile& file = out.weapons;
    // Names first, so that entries may refer to ones further down.
    for (const auto& entry : entries) {
        std::map<std::string, int>* table = entry.Kind() == "weapon" ? &out.weaponIndices
                                          : entry.Kind() == "projectile" ? &out.projectileIndices
                                          : entry.Kind() == "explosion" ? &out.explosionIndices : nullptr;
        if (entry.Kind() == "defaults")
            continue;
        if (!table)
            return error.Fail(entry.file, entry.head.number, "expected weapon, projectile, explosion or defaults");
        if (!_Name(entry, error))
            return false;
        // The index is the table's size before insertion: the first projectile gets 0 and the
        // second 1, whatever weapons or explosions stand between them.
        const int index = static_cast<int>(table->size());
        if (!table->emplace(entry.Name(), index).second)
            return error.Fail(entry.file, entry.head.number, entry.Kind() + " " + entry.Name() + " is defined twice");
    }
    bool haveDefaults = false;
    for (const auto& entry : entries) {
        EntryFields f(entry, error);
        if (entry.Kind() == "defaults") {
            // The four explosion names follow the kind on the head line; a later defaults entry
            // overwrites an earlier one.
            if (entry.head.words.size() != 5)
                return error.Fail(entry.file, entry.head.number, "write: defaults EXPLOSION EXPLOSION EXPLOSION EXPLOSION");
            for (int i = 0; i < 4; ++i) {
                auto found = out.explosionIndices.find(entry.head.words[i + 1]);
                if (found == out.explosionIndices.end())
                    return error.Fail(entry.file, entry.head.number, "no explosion named \"" + entry.head.words[i + 1] + "\"");
                file.defaults[i] = found->second;
            }
            haveDefaults = true;
        } else if (entry.Kind() == "weapon") {
            if (!f.OnlyKeys({"damage", "interval", "projectile", "pellets", "spread", "ammo", "fireframe", "recover",
                             "recoil", "slot", "shells", "automatic", "sound", "idle", "firing", "recovering"}))
                return false;
            WeaponRecord w;
            w.name = entry.Name();
            w.damage = f.Int("damage", 10);
            w.fireInterval = f.Float("interval", 0.5f);
            w.pellets = f.Int("pellets", 1);
            w.spread = f.Float("spread", 0.0f);
            w.maxAmmo = f.Int("ammo", 0);
            w.fireFrameTime = f.Float("fireframe", 0.08f);
            w.recoverTime = f.Float("recover", 0.2f);
            w.recoil = f.Float("recoil", 0.1f);
            w.slot = f.Int("slot", -1);
            w.shellKind = f.Int("shells", 0);
            w.automatic = _Flag(f, "automatic") ? 1 : 0;
            // A missing projectile gives -1, which is rejected below; the sound may be left out.
            if (!_Lookup(f, "projectile", out.projectileIndices, "projectile", -1, w.projectile) ||
                !_Sound(f, "sound", sounds, w.fireSound))
                return false;
            // Each of the three keys needs at least one picture name, and every further word adds
            // one frame.
            for (const char* key : {"idle", "firing", "recovering"}) {
                const SourceLine* line = f.Line(key);
                if (!line || line->words.size() < 2)
                    return f.Fail(std::string("weapon ") + w.name + " needs " + key + " pictures");
                // The vector is chosen by the key's first letter: 'i' gives idle, 'f' gives
                // firing, and anything else gives recovering.
                std::vector<Picture>& frames = key[0] == 'i' ? w.idleFrames : key[0] == 'f' ? w.firingFrames : w.recoverFrames;
                for (size_t i = 1; i < line->words.size(); ++i) {
                    // The frame is appended first so that _Picture fills it in place; on failure
                    // the function returns at once.
                    frames.emplace_back();
                    if (!_Picture(f, *line, i, pictures, frames.back(), error))
                        return false;
                }
            }
            // Catches failures that Int, Float and _Flag only recorded.
            if (error.Failed())
                return false;
            // Checked after the parse, so a badly written number is reported as such and not as a
            // slot out of range.
            if (w.slot < 0 || w.slot > 9)
                return f.Fail("weapon " + w.name + " needs a slot from 0 to 9");
            if (w.projectile < 0)
                return f.Fail("weapon " + w.name + " needs a projectile");
            file.weapons.push_back(w);
        } else if (entry.Kind() == "projectile") {
            if (!f.OnlyKeys({"size", "growth", "speed", "gravity", "range", "explosion", "picture", "trail"}))
                return false;
            ProjectileRecord p;
            p.name = entry.Name();
            p.size = f.Float("size", 0.2f);
            p.sizeGrowth = f.Float("growth", 0.0f);
            p.speed = f.Float("speed", 30.0f);
            p.gravity = f.Float("gravity", 0.0f);
            p.range = f.Float("range", 50.0f);
            // An absent explosion gives -1, which is kept as it is.
            if (!_Lookup(f, "explosion", out.explosionIndices, "explosion", -1, p.explosion))
                return false;
            // hasParticle is _Picture's result; a failure there is also recorded and caught by the
            // check below.
            if (const SourceLine* line = f.Line("picture"))
                p.hasParticle = _Picture(f, *line, 1, pictures, p.particle, error);
            if (const SourceLine* line = f.Line("trail"))
                p.hasTrail = _Picture(f, *line, 1, pictures, p.trail, error);
            if (error.Failed())
                return false;
            // Written as a negation so that a NaN speed fails too. The speed line exists whenever
            // this is reached, since the default 30 passes.
            if (!(p.speed > 0))
                return f.Fail(*f.Line("speed"), "projectile " + p.name + ": speed must be positive");
            file.projectiles.push_back(p);
        } else {
            // Only explosion entries reach here, since the first pass turned away every other
            // kind.
            if (!f.OnlyKeys({"first", "second", "damage", "radius", "sound", "picture", "picture2"}))
                return false;
            ExplosionRecord x;
            x.name = entry.Name();
            x.damage = f.Int("damage", 0);
            x.radius = f.Float("radius", 0.0f);
            if (!_Set(f, "first", x.first) || !_Set(f, "second", x.second) || !_Sound(f, "sound", sounds, x.sound))
                return false;
            if (const SourceLine* line = f.Line("picture"))
                x.hasFirst = _Picture(f, *line, 1, pictures, x.firstPicture, error);
            if (const SourceLine* line = f.Line("picture2"))
                x.hasSecond = _Picture(f, *line, 1, pictures, x.secondPicture, error);
            if (error.Failed())
                return false;
            file.explosions.push_back(x);
        }
        // A final check for failures recorded by any branch.
        if (error.Failed())
            return false;
    }
    const std::string where = entries.empty() ? std::string("weapons.txt") : entries.front().file;
    if (!haveDefaults)
        return error.Fail(where, 0, "a defaults line naming the four default explosions is missing");
    // ValidateWeapons reports a problem as a non-empty string.
    const std::string problem = ValidateWeapons(file);
    if (!problem.empty())
        return error.Fail(where, 0, problem);
    return true;
}

bool ReadPropDefinitions(const std::vector<SourceEntry>& entries, PictureLibrary& pictures, Definitions& out,
                         ContentError& error)
{
    // Type ids seen so far, so that each prop's id is its own.
    std::set<int> ids;
    for (const auto& entry : entries) {
        if (entry.Kind() != "prop")
            return error.Fail(entry.file, entry.head.number, "expected prop");
        if (!_Name(entry, error))
            return false;
        EntryFields f(entry, error);
        if (!f.OnlyKeys({"id", "size", "lift", "solid", "destructible", "explodes", "weapon", "health", "picture",
                         "destroyed"}))
            return false;
        PropTypeRecord p;
        p.name = entry.Name();
        p.typeId = f.Int("id", -1);
        // The third argument picks the word after the key: "size 2 3" gives width 2 and height 3,
        // and a missing size gives 1 by 1.
        p.width = f.Float("size", 1.0f, 1);
        p.height = f.Float("size", 1.0f, 2);
        // For example, height 1 and no lift give 0.75 - 0.5 - 0 = 0.25; lift is subtracted
        // straight from the offset.
        p.offsetY = propStandHeight - p.height / 2 - f.Float("lift", 0.0f);
        p.solid = _Flag(f, "solid");
        p.destructible = _Flag(f, "destructible");
        // Presence alone sets explodes, so "explodes none" keeps it true with explosion -1, and
        // the check below rejects that.
        p.explodes = f.Has("explodes");
        // weapon falls back to 0 when absent, so givesWeapon, not weapon, tells whether the prop
        // gives one.
        if (!_Lookup(f, "explodes", out.explosionIndices,
                     "explosion", -1, p.explosion) ||
            !_Lookup(f, "weapon", out.weaponIndices, "weapon", 0, p.weapon))
            return false;
        p.givesWeapon = f.Has("weapon");
        p.givesHealth = f.Has("health");
        p.amount = f.Int("health", 0);
        if (const SourceLine* line = f.Line("picture")) {
            p.hasPicture = _Picture(f, *line, 1, pictures, p.picture, error);
            // The name is kept even when the picture failed, but the error check below then
            // returns first.
            p.pictureName = line->words.size() > 1 ? line->words[1] : std::string();
        }
        if (const SourceLine* line = f.Line("destroyed")) {
            p.hasDestroyed = _Picture(f, *line, 1, pictures, p.destroyed, error);
            p.destroyedName = line->words.size() > 1 ? line->words[1] : std::string();
        }
        if (error.Failed())
            return false;
        // Rejects the default -1 for a missing id and any id an earlier prop already used.
        if (p.typeId < 0 || !ids.insert(p.typeId).second)
            return f.Fail("prop " + p.name + " needs an id of its own (0 or more)");
        if (!p.hasPicture)
            return f.Fail("prop " + p.name + " needs a picture");
        if (!(p.width > 0 && p.height > 0))
            return f.Fail("prop " + p.name + ": size must be positive");
        if (p.explodes && p.explosion < 0)
            return f.Fail("prop " + p.name + ": explodes needs an explosion");
        // Scenes place props by this id, looked up by the prop's name.
        out.propIds[p.name] = p.typeId;
        out.props.push_back(p);
    }
    return true;
}

bool ReadActorDefinitions(const std::vector<SourceEntry>& entries, PictureLibrary& pictures,
                          const std::set<std::string>& sounds, Definitions& out, ContentError& error)
{
    for (const auto& entry : entries) {
        if (entry.Kind() != "actor")
            return error.Fail(entry.file, entry.head.number, "expected actor");
        if (!_Name(entry, error))
            return false;
        EntryFields f(entry, error);
        if (!f.OnlyKeys({"size", "team", "health", "damage", "speed", "interval", "projectile", "blood", "painpauses",
                         "attack", "idle", "reposition", "death", "sheet"}))
            return false;
        ActorTypeRecord a;
        // The type id is the actor's position in actors, so actorIndices maps each name to its
        // record's index.
        a.typeId = static_cast<int32_t>(out.actors.size());
        a.name = entry.Name();
        a.width = f.Float("size", 1.0f, 1);
        a.height = f.Float("size", 2.0f, 2);
        a.team = f.Int("team", 1);
        a.health = f.Int("health", 50);
        a.projectileValue = f.Int("damage", 5);
        a.speed = f.Float("speed", 2.0f);
        a.attackInterval = f.Float("interval", 1.0f);
        // An absent key means true; a bare "painpauses" also gives true, and "painpauses 0" gives
        // false.
        a.painPauses = f.Has("painpauses") ? _Flag(f, "painpauses") : true;
        // A missing projectile falls back to 0, the first projectile in weapons order, and a
        // missing blood gives -1.
        if (!_Lookup(f, "projectile", out.projectileIndices, "projectile", 0, a.projectile) ||
            !_Lookup(f, "blood", out.explosionIndices, "explosion", -1, a.bloodType) ||
            !_Sound(f, "attack", sounds, a.attackSound) || !_Sound(f, "idle", sounds, a.idleSound) ||
            !_Sound(f, "reposition", sounds, a.repositionSound) || !_Sound(f, "death", sounds, a.deathSound))
            return false;
        if (const SourceLine* line = f.Line("sheet")) {
            // hasSheet is set for any sheet line, while hasPicture tells whether its picture
            // loaded.
            a.hasSheet = true;
            a.sheetName = line->words.size() > 1 ? line->words[1] : std::string();
            a.hasPicture = _Picture(f, *line, 1, pictures, a.sheet, error);
            // For example, a 128 x 96 sheet gives 32 x 24 pixel cells, and one 130 pixels wide is
            // rejected.
            if (a.hasPicture && (a.sheet.width % 4 != 0 || a.sheet.height % 4 != 0))
                return f.Fail(*line, "a sprite sheet is 4 x 4 cells: its size must divide by 4");
        }
        if (error.Failed())
            return false;
        // A health of 0 or less fails, as does a size that is not positive, NaN included.
        if (!(a.width > 0 && a.height > 0) || a.health < 1)
            return f.Fail("actor " + a.name + ": size and health must be positive");
        out.actorIndices[a.name] = a.typeId;
        out.actors.push_back(a);
    }
    return true;
}

} // namespace braxGame

/*
 * Builds a SceneFile from a level source file made of level, map, legend, dialog and trigger
 * entries. LevelSource holds the state its steps share. Build reads and checks the entries, then
 * turns every floor square of the map into floor, ceiling and wall squares, grouped by picture
 * into materials. It places props and actor spawns at legend marks, reads triggers and their Lua
 * scripts, and warns about map characters nothing names. Last, it builds a visibility tree whose
 * leaves list which other leaves they can see. Each step stops at the first failure recorded in
 * the ContentError, while warnings are appended and never end the build.
 */
#include "tools/content/LevelBuilder.h"
#include "game/world/DialogText.h"
#include "game/world/SceneBatch.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace braxGame {

std::string CheckLuaScript(const std::string& script, int& line)
{
    line = 0;
    lua_State* state = luaL_newstate();
    std::string problem;
    if (luaL_loadbufferx(state, script.data(), script.size(), "=script", "t") != LUA_OK) {
        const char* text = lua_tostring(state, -1);
        problem = text ? text : "does not compile";
        // "script:12: message"
        const size_t colon = problem.find(':');
        const size_t second = colon == std::string::npos ? colon : problem.find(':', colon + 1);
        if (second != std::string::npos) {
            ParseInt(problem.substr(colon + 1, second - colon - 1), line);
            problem = problem.substr(second + 2 <= problem.size() ? second + 2 : second);
        }
    }
    lua_close(state);
    return problem;
}

namespace {

// The dialogue box's page: three lines.
constexpr int DIALOG_PAGE_LINES = 3;

// An actor's dialogue text from the lines of a dialog entry, one page per line: the game wraps a
// page at 19 characters and ends a page at every third line break, so each page but the last is
// followed by the breaks that close it. A page that wraps to more than three lines goes on over
// another page; it is named in the warnings.
std::string DialogText(const std::string& file, const std::vector<SourceLine>& pages, std::vector<std::string>& warnings)
{
    std::string text;
    for (size_t i = 0; i < pages.size(); ++i) {
        std::string page;
        for (const auto& word : pages[i].words)
            page += (page.empty() ? "" : " ") + word;
        const std::string wrapped = WrapDialogText(page);
        // breaks + 1 is the number of lines the page wraps to.
        const int breaks = static_cast<int>(std::count(wrapped.begin(), wrapped.end(), '\n'));
        if (breaks >= DIALOG_PAGE_LINES)
            warnings.push_back(SourcePlace(file, pages[i].number,
                                           "warning: this page wraps to " + std::to_string(breaks + 1) +
                                               " lines and goes on over another page: the dialogue box shows " +
                                               std::to_string(DIALOG_PAGE_LINES) + " lines of about 20 characters"));
        text += page;
        if (i + 1 < pages.size())
            text += std::string(static_cast<size_t>(DIALOG_PAGE_LINES - breaks % DIALOG_PAGE_LINES), '\n');
    }
    return text;
}

// What one map character stands for, from a legend entry; line is that entry's line, kept for
// later messages.
struct Legend {
    int line = 0;
    std::string kind; // prop, actor, wall, floor
    std::string name; // prop or actor name, or picture
    // The name of a dialog entry; its text replaces it when the actor is spawned.
    std::string dialog;
    // An open floor square gets no ceiling.
    bool open = false;
};

// Picture names from the level entry; light, when given, becomes the second picture of every
// material.
struct Surfaces {
    std::string wall, floor, ceiling, light;
};

// Used once per build. It keeps references to the caller's pictures, definitions, scene, error and
// warnings, and writes into them as Build runs.
class LevelSource {
public:
    LevelSource(PictureLibrary& pictures, const Definitions& definitions, SceneFile& scene, ContentError& error,
                std::vector<std::string>& warnings)
        : pictures(pictures), definitions(definitions), scene(scene), error(error), warnings(warnings)
    {
    }

    bool Build(const std::string& path);

private:
    bool _ReadEntries(const std::vector<SourceEntry>& entries);
    char _At(int row, int col) const
    {
        // Anything outside the map, including past the end of a short row, reads as a space, so
        // the map's edge blocks like a wall.
        if (row < 0 || col < 0 || row >= static_cast<int>(rows.size()) || col >= static_cast<int>(rows[row].size()))
            return ' ';
        return rows[row][col];
    }
    bool _IsFloor(int row, int col) const
    {
        const char c = _At(row, col);
        // '#', spaces and wall legend marks block. '.', prop, actor and floor marks, and unnamed
        // characters are all floor.
        if (c == '#' || c == ' ')
            return false;
        auto found = legend.find(c);
        return found == legend.end() || found->second.kind != "wall";
    }
    bool _Material(const std::string& base, int line, int32_t& index);
    bool _Quad(const std::string& picture, int line, const SceneVertex (&corners)[4]);
    bool _Geometry();
    bool _Things();
    bool _Triggers(const std::vector<SourceEntry>& entries);
    void _WarnAboutUnnamedMarks();
    void _Visibility();
    bool _LineOfSight(float r0, float c0, float r1, float c1) const;
    // The centre of a column in world units: with cell 2, column 3 gives 7.
    float _X(int col) const { return (col + 0.5f) * cell; }
    float _Z(int row) const { return (row + 0.5f) * cell; }
    bool _Find(char mark, int& row, int& col) const;

    PictureLibrary& pictures;
    const Definitions& definitions;
    SceneFile& scene;
    ContentError& error;
    std::vector<std::string>& warnings;
    std::string file, folder;
    // The level entry overwrites both.
    float cell = 2, height = 3;
    Surfaces surfaces;
    std::vector<std::string> rows;
    // The file line of the first map row, so row r stands on line mapLine + r.
    int mapLine = 0;
    std::map<char, Legend> legend;
    std::set<char> triggerMarks; // the map characters triggers stand at
    std::map<std::string, std::string> dialogs;
    // The material index for each pair of base picture and light picture.
    std::map<std::pair<std::string, std::string>, int32_t> materials;
    // Vertices counted so far for each material, checked against the batch limit.
    std::map<int32_t, int64_t> materialVertices;
    // Pictures already stored in some material; each is stored only with the first material that
    // uses it.
    std::set<std::string> embedded;
};

bool LevelSource::Build(const std::string& path)
{
    file = path;
    const size_t dot = path.rfind('.');
    // Scripts are looked up in a folder named like the level without its extension, so
    // "levels/one.txt" gives "levels/one"; a path without a dot is kept whole.
    folder = path.substr(0, dot);
    std::vector<SourceEntry> entries;
    if (!ReadSourceFile(path, entries, error) || !_ReadEntries(entries))
        return false;
    // Triggers need the rows and the cell size that _ReadEntries set. Since they are read after
    // geometry and things, trigger errors appear only for a map that builds.
    if (!_Geometry() || !_Things() || !_Triggers(entries))
        return false;
    _WarnAboutUnnamedMarks();
    _Visibility();
    const std::string problem = ValidateScene(scene);
    if (!problem.empty())
        return error.Fail(file, 0, problem);
    return true;
}

bool LevelSource::_ReadEntries(const std::vector<SourceEntry>& entries)
{
    bool haveLevel = false;
    for (const auto& entry : entries) {
        const int at = entry.head.number;
        if (entry.Kind() == "level") {
            EntryFields f(entry, error);
            if (!f.OnlyKeys({"cell", "height", "wall", "floor", "ceiling", "light"}))
                return false;
            cell = f.Float("cell", 2.0f);
            height = f.Float("height", 3.0f);
            surfaces.wall = f.Text("wall");
            surfaces.floor = f.Text("floor");
            surfaces.ceiling = f.Text("ceiling");
            surfaces.light = f.Text("light");
            if (error.Failed())
                return false;
            if (!(cell > 0 && height > 0))
                return error.Fail(file, at, "cell and height must be positive");
            for (const std::string* name : {&surfaces.wall, &surfaces.floor, &surfaces.ceiling})
                if (name->empty())
                    return error.Fail(file, at, "a level needs wall, floor and ceiling pictures");
            haveLevel = true;
        } else if (entry.Kind() == "map") {
            // Map rows must start on the line after the map head.
            mapLine = at + 1;
            for (const auto& line : entry.body) {
                // The first two characters of each body line are dropped, and a shorter line gives
                // an empty row.
                const std::string row = line.full.size() >= 2 ? line.full.substr(2) : std::string();
                // A row's index must equal its distance from mapLine, which later steps rely on to
                // place their messages.
                if (line.number - mapLine != static_cast<int>(rows.size()))
                    return error.Fail(file, line.number, "map rows must follow each other without gaps");
                rows.push_back(row);
            }
        } else if (entry.Kind() == "legend") {
            const auto& w = entry.head.words;
            // Word 1 must be a single character other than '#' and '.', which keep their fixed
            // meaning.
            if (w.size() < 4 || w[1].size() != 1 || w[1] == "#" || w[1] == ".")
                return error.Fail(file, at, "write: legend CHARACTER prop|actor|wall|floor NAME ...");
            Legend item;
            item.line = at;
            item.kind = w[2];
            item.name = w[3];
            if (item.kind == "prop" && !definitions.propIds.count(item.name))
                return error.Fail(file, at, "no prop named \"" + item.name + "\"");
            if (item.kind == "actor" && !definitions.actorIndices.count(item.name))
                return error.Fail(file, at, "no actor named \"" + item.name + "\"");
            if ((item.kind == "wall" || item.kind == "floor") && !pictures.Has(item.name))
                return error.Fail(file, at, "no picture named \"" + item.name + "\"");
            // Names are checked per kind first; a kind that matches none of the four reaches this
            // test.
            if (item.kind != "prop" && item.kind != "actor" && item.kind != "wall" && item.kind != "floor")
                return error.Fail(file, at, "a legend puts a prop, actor, wall or floor");
            // Options after the name: "dialog NAME" is taken only for actors and "open" only for
            // floors.
            for (size_t i = 4; i < w.size(); ++i) {
                if (w[i] == "dialog" && item.kind == "actor" && i + 1 < w.size())
                    item.dialog = w[++i];
                else if (w[i] == "open" && item.kind == "floor")
                    item.open = true;
                else
                    return error.Fail(file, at, "unexpected \"" + w[i] + "\" in the legend");
            }
            if (!legend.emplace(w[1][0], item).second)
                return error.Fail(file, at, "legend character " + w[1] + " is used twice");
        } else if (entry.Kind() == "dialog") {
            const std::string text = DialogText(file, entry.body, warnings);
            if (text.empty())
                return error.Fail(file, at, "dialog " + entry.Name() + " is empty");
            dialogs[entry.Name()] = text;
        } else if (entry.Kind() != "trigger") {
            return error.Fail(file, at, "expected level, map, legend, trigger or dialog");
        }
    }
    if (!haveLevel)
        return error.Fail(file, 1, "the level entry (cell, height and surfaces) is missing");
    if (rows.empty())
        return error.Fail(file, 1, "the map is missing");
    // Checked after all entries, so a dialog may be defined below the legend entry that uses it.
    for (const auto& item : legend)
        if (!item.second.dialog.empty() && !dialogs.count(item.second.dialog))
            return error.Fail(file, item.second.line, "no dialog named \"" + item.second.dialog + "\"");
    return true;
}

bool LevelSource::_Material(const std::string& base, int line, int32_t& index)
{
    // Every square with the same base and light pictures shares one material.
    const auto key = std::make_pair(base, surfaces.light);
    auto found = materials.find(key);
    if (found != materials.end()) {
        index = found->second;
        return true;
    }
    SceneMaterialRecord material;
    material.id = static_cast<int32_t>(scene.materials.size());
    material.textureName = base;
    // This is false when the picture is already embedded, even if it went in as the light. Then
    // only the name is stored and no picture is loaded.
    material.baseEmbedded = embedded.insert(base).second;
    if (material.baseEmbedded && !pictures.Get(base, material.base, error, file, line))
        return false;
    if (!surfaces.light.empty()) {
        material.hasSecond = true;
        material.secondName = surfaces.light;
        material.secondEmbedded = embedded.insert(surfaces.light).second;
        if (material.secondEmbedded) {
            if (!pictures.Get(surfaces.light, material.second, error, file, line))
                return false;
            // Whichever encoding is smaller: flat light pictures pack well as runs.
            BinaryWriter raw, runs;
            // Both encodings are written only to compare their sizes, and a tie keeps Raw.
            WritePictureBlock(raw, material.second, PaletteIndices::Raw);
            WritePictureBlock(runs, material.second, PaletteIndices::RunLength);
            material.secondEncoding = runs.Size() < raw.Size() ? PaletteIndices::RunLength : PaletteIndices::Raw;
        }
    }
    index = material.id;
    // Cached before the push, so the id equals the material's position in scene.materials.
    materials[key] = index;
    scene.materials.push_back(material);
    return true;
}

bool LevelSource::_Quad(const std::string& picture, int line, const SceneVertex (&corners)[4])
{
    SceneMeshRecord mesh;
    if (!_Material(picture, line, mesh.material))
        return false;
    // The game draws each material from one batch with 16-bit indices: the square that takes one
    // past that is named, where the whole scene's check could only name the material.
    int64_t& vertices = materialVertices[mesh.material];
    // The count grows across every square of the material, with each floor square adding 4.
    vertices += 4;
    if (vertices > BATCH_VERTEX_LIMIT)
        return error.Fail(file, line, "the squares of picture \"" + picture + "\" hold more than the " +
                                          std::to_string(BATCH_VERTEX_LIMIT) +
                                          " vertices one draw can index: give some of them another picture");
    // The light picture spans each square once, corner by corner, whatever the base picture's
    // coordinates are.
    const float lightU[4] = {0, 0, 1, 1}, lightV[4] = {1, 0, 0, 1};
    for (int i = 0; i < 4; ++i) {
        SceneVertex v = corners[i];
        v.u2 = lightU[i];
        v.v2 = lightV[i];
        mesh.vertices.push_back(v);
    }
    // Two triangles over corners 0-1-2 and 0-2-3. Each square is its own mesh, so its indices
    // start at 0.
    mesh.indices = {0, 1, 2, 0, 2, 3};
    scene.meshes.push_back(mesh);
    return true;
}

bool LevelSource::_Geometry()
{
    // Each floor square covers x from col * S and z from row * S over a width of S, with the floor
    // at y 0 and the ceiling at y H.
    const float H = height, S = cell;
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        for (int col = 0; col < static_cast<int>(rows[row].size()); ++col) {
            if (!_IsFloor(row, col))
                continue;
            // Errors for a square point at its map row.
            const int line = mapLine + row;
            const float x0 = col * S, x1 = x0 + S, z0 = row * S, z1 = z0 + S;
            std::string floorPicture = surfaces.floor;
            bool open = false;
            auto mark = legend.find(_At(row, col));
            if (mark != legend.end() && mark->second.kind == "floor") {
                floorPicture = mark->second.name;
                open = mark->second.open;
            }
            auto v = [&](float x, float y, float z, float u, float vv) { return SceneVertex{x, y, z, u, vv, 0, 0}; };
            const SceneVertex floorQuad[4] = {v(x0, 0, z0, 0, 0), v(x0, 0, z1, 0, 1), v(x1, 0, z1, 1, 1), v(x1, 0, z0, 1, 0)};
            if (!_Quad(floorPicture, line, floorQuad))
                return false;
            if (!open) {
                // The ceiling lists its corners in the opposite turn to the floor's, so its
                // triangles wind the other way.
                const SceneVertex ceilingQuad[4] = {v(x0, H, z0, 0, 0), v(x1, H, z0, 1, 0), v(x1, H, z1, 1, 1), v(x0, H, z1, 0, 1)};
                if (!_Quad(surfaces.ceiling, line, ceilingQuad))
                    return false;
            }
            // For example, height 3 and cell 2 give bottom 1.5, so the picture repeats one and a
            // half times up the wall.
            const float top = 0, bottom = H / S; // the wall picture repeats once per square of wall
            struct Side {
                int dr, dc;
                SceneVertex quad[4];
            } sides[4] = {
                {-1, 0, {v(x0, 0, z0, 0, bottom), v(x1, 0, z0, 1, bottom), v(x1, H, z0, 1, top), v(x0, H, z0, 0, top)}},
                {1, 0, {v(x1, 0, z1, 0, bottom), v(x0, 0, z1, 1, bottom), v(x0, H, z1, 1, top), v(x1, H, z1, 0, top)}},
                {0, -1, {v(x0, 0, z1, 0, bottom), v(x0, 0, z0, 1, bottom), v(x0, H, z0, 1, top), v(x0, H, z1, 0, top)}},
                {0, 1, {v(x1, 0, z0, 0, bottom), v(x1, 0, z1, 1, bottom), v(x1, H, z1, 1, top), v(x1, H, z0, 0, top)}},
            };
            for (const auto& side : sides) {
                // A side is built only where the neighbouring square blocks, so two neighbouring
                // floor squares share no wall.
                if (_IsFloor(row + side.dr, col + side.dc))
                    continue;
                std::string wallPicture = surfaces.wall;
                auto wall = legend.find(_At(row + side.dr, col + side.dc));
                // A wall legend mark on the blocking square picks the picture; '#' and the map's
                // edge use the level's wall.
                if (wall != legend.end() && wall->second.kind == "wall")
                    wallPicture = wall->second.name;
                if (!_Quad(wallPicture, line, side.quad))
                    return false;
            }
        }
    // No floor square means no mesh was made.
    if (scene.meshes.empty())
        return error.Fail(file, mapLine, "the map has no floor");
    return true;
}

bool LevelSource::_Things()
{
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        for (int col = 0; col < static_cast<int>(rows[row].size()); ++col) {
            const char c = rows[row][col];
            auto found = legend.find(c);
            if (found == legend.end())
                continue;
            const Legend& item = found->second;
            if (item.kind == "prop") {
                // Props stand at propStandHeight. _ReadEntries checked the legend names, so at()
                // finds them.
                scene.props.push_back({definitions.propIds.at(item.name), _X(col), propStandHeight, _Z(row)});
            } else if (item.kind == "actor") {
                ActorSpawnRecord spawn;
                spawn.type = definitions.actorIndices.at(item.name);
                spawn.x = _X(col);
                spawn.z = _Z(row);
                // The dialog's text itself is stored in the spawn.
                spawn.dialog = item.dialog.empty() ? std::string() : dialogs.at(item.dialog);
                scene.spawns.push_back(spawn);
            }
        }
    return true;
}

bool LevelSource::_Find(char mark, int& row, int& col) const
{
    // Searches row by row and returns the first occurrence, so a mark that appears more than once
    // places the trigger at its first.
    for (row = 0; row < static_cast<int>(rows.size()); ++row)
        for (col = 0; col < static_cast<int>(rows[row].size()); ++col)
            if (rows[row][col] == mark)
                return true;
    return false;
}

bool LevelSource::_Triggers(const std::vector<SourceEntry>& entries)
{
    for (const auto& entry : entries) {
        if (entry.Kind() != "trigger")
            continue;
        EntryFields f(entry, error);
        // Only the kind and the name may stand on the head line.
        if (entry.head.words.size() != 2)
            return f.Fail("write: trigger NAME");
        if (!f.OnlyKeys({"at", "kind", "size", "repeat", "script"}))
            return false;
        TriggerRecord trigger;
        trigger.name = entry.Name();
        // Kind defaults to 1 (area), and size to half a cell.
        trigger.kind = f.Int("kind", 1);
        trigger.size = f.Float("size", cell / 2);
        // The presence of repeat alone turns it on.
        trigger.repeat = f.Has("repeat");
        if (error.Failed())
            return false;
        if (trigger.kind < 0 || trigger.kind > 3)
            return f.Fail(*f.Line("kind"), "kind must be 0 (entry), 1 (area), 2 (named event) or 3 (every update)");
        // For example, "at D" places the trigger at the centre of the first D square, and D is
        // then never warned about.
        if (const SourceLine* at = f.Line("at")) {
            int row = 0, col = 0;
            if (at->words.size() != 2 || at->words[1].size() != 1 || !_Find(at->words[1][0], row, col))
                return f.Fail(*at, "at needs a character that is on the map");
            trigger.x = _X(col);
            trigger.z = _Z(row);
            triggerMarks.insert(at->words[1][0]);
        } else if (trigger.kind < 2) {
            return f.Fail("an area trigger needs a place on the map (at CHARACTER)");
        }
        if (const SourceLine* script = f.Line("script")) {
            if (script->words.size() != 2)
                return f.Fail(*script, "script needs a file name");
            // The path is relative to the level's folder, e.g. "levels/one/door.lua".
            const std::string scriptPath = folder + "/" + script->words[1];
            if (!ReadTextFile(scriptPath, trigger.script))
                return f.Fail(*script, "cannot read the script " + scriptPath);
            if (!IsAscii(trigger.script))
                return error.Fail(scriptPath, 0, "only plain ASCII text is allowed in scripts");
            int line = 0;
            const std::string problem = CheckLuaScript(trigger.script, line);
            // Compile errors are placed at the script's own line.
            if (!problem.empty())
                return error.Fail(scriptPath, line, problem);
        }
        scene.triggers.push_back(trigger);
    }
    return true;
}

// A mark that neither the legend nor a trigger names is built as plain floor: most likely a
// legend entry was forgotten (a door that is no door), so it is named once, where it first stands.
void LevelSource::_WarnAboutUnnamedMarks()
{
    // Starts from the trigger marks so they are never warned about. insert fails on a repeat,
    // which limits the warning to the first row that holds the character.
    std::set<char> named = triggerMarks;
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        for (char c : rows[row]) {
            if (c == '#' || c == '.' || c == ' ' || legend.count(c) || !named.insert(c).second)
                continue;
            warnings.push_back(SourcePlace(file, mapLine + row,
                                           std::string("warning: the map character ") + c +
                                               " is named by no legend entry and no trigger: it is built as floor"));
        }
}

// Coordinates are in map squares (row, column), not world units.
bool LevelSource::_LineOfSight(float r0, float c0, float r1, float c1) const
{
    const float dr = r1 - r0, dc = c1 - c0;
    // Takes about four samples per square along the longer axis, both ends included: going from
    // column 1.5 to 4.5 on one row gives steps 13, so 14 samples.
    const int steps = static_cast<int>(std::ceil(std::max(std::fabs(dr), std::fabs(dc)) * 4)) + 1;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        // Every sampled square must be floor; a wall or the outside blocks the line.
        if (!_IsFloor(static_cast<int>(std::floor(r0 + dr * t)), static_cast<int>(std::floor(c0 + dc * t))))
            return false;
    }
    return true;
}

void LevelSource::_Visibility()
{
    int columns = 0;
    for (const auto& row : rows)
        columns = std::max(columns, static_cast<int>(row.size()));
    // The smallest power of two, starting at 4, that covers both axes: 10 columns and 6 rows give
    // 16.
    int span = 4;
    while (span < columns || span < static_cast<int>(rows.size()))
        span *= 2;
    // Square nodes of map squares, split down to 4 x 4 squares; ids in depth-first order.
    struct Node {
        int row, col, size, id;
        VisNodeRecord* record;
    };
    std::vector<Node> leaves;
    int32_t nextId = 0;
    // Nodes get ids in depth-first order and bounds in world units. Children are ordered top-left,
    // top-right, bottom-left, bottom-right by row and column.
    std::function<void(VisNodeRecord&, int, int, int)> build = [&](VisNodeRecord& record, int row, int col, int size) {
        record.id = nextId++;
        record.minX = col * cell;
        record.maxX = (col + size) * cell;
        record.minZ = row * cell;
        record.maxZ = (row + size) * cell;
        // Because span is 4 times a power of two, halving reaches exactly 4, so every leaf covers
        // 4 x 4 squares.
        record.leaf = size <= 4;
        if (record.leaf) {
            leaves.push_back({row, col, size, record.id, &record});
            return;
        }
        const int half = size / 2;
        // The children are sized before any of them is built and never resized after, so the
        // record pointers kept in leaves stay valid.
        record.children.resize(4);
        build(record.children[0], row, col, half);
        build(record.children[1], row, col + half, half);
        build(record.children[2], row + half, col, half);
        build(record.children[3], row + half, col + half, half);
    };
    scene.hasTree = true;
    build(scene.tree, 0, 0, span);
    // Sample points of a node: its floor squares' centres and corners pulled slightly inwards.
    auto samples = [&](const Node& node) {
        std::vector<std::pair<float, float>> points;
        // Only floor squares give points, so a leaf with no floor has none.
        for (int r = node.row; r < node.row + node.size; ++r)
            for (int c = node.col; c < node.col + node.size; ++c)
                if (_IsFloor(r, c))
                    for (auto offset : {std::make_pair(0.5f, 0.5f), std::make_pair(0.05f, 0.05f), std::make_pair(0.05f, 0.95f),
                                        std::make_pair(0.95f, 0.05f), std::make_pair(0.95f, 0.95f)})
                        points.emplace_back(r + offset.first, c + offset.second);
        return points;
    };
    std::vector<std::vector<std::pair<float, float>>> points;
    for (const auto& leaf : leaves)
        points.push_back(samples(leaf));
    for (size_t a = 0; a < leaves.size(); ++a) {
        // Every leaf sees itself, even one without floor.
        leaves[a].record->SetVisible(leaves[a].id);
        for (size_t b = 0; b < leaves.size(); ++b) {
            // Leaves without floor points are neither tested nor made visible to others.
            if (a == b || points[a].empty() || points[b].empty())
                continue;
            // Neighbouring leaves always see each other; others when some line of sight joins them.
            const bool touching = leaves[a].row <= leaves[b].row + leaves[b].size && leaves[b].row <= leaves[a].row + leaves[a].size &&
                                  leaves[a].col <= leaves[b].col + leaves[b].size && leaves[b].col <= leaves[a].col + leaves[a].size;
            // The comparisons include equality, so leaves that meet only at a corner count as
            // touching.
            bool seen = touching;
            // Stops at the first joined pair of points; each pair of leaves is tested separately
            // in both orders.
            for (size_t i = 0; i < points[a].size() && !seen; ++i)
                for (size_t j = 0; j < points[b].size() && !seen; ++j)
                    seen = _LineOfSight(points[a][i].first, points[a][i].second, points[b][j].first, points[b][j].second);
            if (seen)
                leaves[a].record->SetVisible(leaves[b].id);
        }
    }
}

} // namespace

bool BuildLevel(const std::string& path, PictureLibrary& pictures, const Definitions& definitions, SceneFile& scene,
                ContentError& error, std::vector<std::string>& warnings)
{
    // Resets the scene so nothing from an earlier build remains, while warnings are only appended
    // to.
    scene = SceneFile();
    LevelSource source(pictures, definitions, scene, error, warnings);
    return source.Build(path);
}

} // namespace braxGame

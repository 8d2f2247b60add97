/*
 * Loads one level and runs and draws it each frame. LoadScene reads the scene file's meshes,
 * materials, visibility tree, placed props, actor spawns and triggers. LoadProps gives those props
 * their type data, and LoadActors spawns actors from the spawns LoadScene kept, so the three must
 * run in that order. Saved props or actors in a GameProgress replace the level's own. Update runs
 * the visibility rebuild and the particles on the pool's worker, waiting for each before the main
 * thread touches what they change. Draw then renders the sky, the geometry and prop batches,
 * actors, particles and decals.
 */
#include "game/world/Scene.h"
#include "engine/BinaryReader.h"
#include "engine/ContentFile.h"
#include "engine/Helpers.h"
#include "engine/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/TextureFile.h"
#include "game/world/GameProgress.h"
#include "game/world/SceneFormat.h"
#include "game/world/SceneInteractionDelegate.h"
#include "game/world/ScriptWorld.h"
#include "game/world/Trigger.h"
#include "sound/Sound.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <string>

namespace braxGame {

namespace {

const float FIELD_OF_VIEW = 1.0471976f; // pi / 3
// Distance from a point half a unit above a pickup prop to the camera; at this distance or more
// the pickup is re-armed instead of taken.
const float PICKUP_REACH = 1.0f;
// Size of the polygon buffer AddDecal fills; a mesh with more vertices than this gets no decal.
const int CLIP_POINTS = 32;

// The three reads go into named locals because the order in which one call's arguments are
// evaluated is unspecified, and the file order x, y, z must hold.
braxVector _ReadPoint(BinaryReader& in)
{
    const float x = in.F32();
    const float y = in.F32();
    const float z = in.F32();
    return Point(x, y, z);
}




// A count that may stand for records of at least minimumBytes each: negative counts are none,
// and one that claims more records than bytes are left is refused.
bool _ReadCount(BinaryReader& in, uint64_t minimumBytes, int32_t& count)
{
    count = in.I32();
    if (count < 0)
        count = 0;
    // Ok is checked after the read, so a count cut off by the end of the data is refused before it
    // is used.
    if (!in.Ok() || !in.Fits(static_cast<uint64_t>(count), minimumBytes)) {
        in.Fail();
        return false;
    }
    return true;
}

// One signed byte, where only values above zero count as set, so a zero or negative byte reads as
// unset.
bool _FlagSet(BinaryReader& in)
{
    return in.I8() > 0;
}

} // namespace

// The decal capacity follows the detail level. The particle manager gets the same level and the
// actor manager as a delegate, which lets particles reach the actors.
Scene::Scene(int detailLevel_)
    : decals(DecalManager::CapacityForDetail(detailLevel_)), actorManager(this), detailLevel(detailLevel_)
{
    particleManager.detailLevel = detailLevel;
    particleManager.AddDelegate(&actorManager);
}

Scene::~Scene()
{
    _ClearGeometry();
    _ClearMaterials();
    propTextures.clear();
    visibilityRoot.DeleteChildren();
    // Scripts must never reach a level that is gone, also when the next level's actors fail to load.
    if (scriptWorld.scene == this) {
        scriptWorld.scene = nullptr;
        scriptWorld.actorManager = nullptr;
        scriptWorld.collision = nullptr;
    }
    if (scriptWorld.scriptManager == &scriptManager)
        scriptWorld.scriptManager = nullptr;
    decals.Clear();
}

void Scene::_ClearGeometry()
{
    // Marking the batches dirty makes the next BuildPropBatches create new prop batches instead of
    // filling stale ones.
    propBatchesDirty = true;
    meshes.clear();
    geometryBatches.clear();
    propBatches.clear();
    props.clear();
}

void Scene::_ClearMaterials()
{
    materials.clear();
    textureCache.Clear();
}

// The third argument is ignored. If reading fails, it returns false before any batches or
// collision are built, and the meshes read so far stay.
bool Scene::LoadScene(Graphics* graphics, const std::string& path, const std::string&)
{
    _ClearGeometry();
    if (!_ReadSceneFile(graphics, FixPath(path)))
        return false;
    // One batch is built per material, and these batches also get filled at this point.
    BuildGeometryBatches(graphics, materials, meshes, geometryBatches);
    collision.Clear();
    // Collision triangles come from the same meshes the batches draw.
    _BuildCollisionTriangles();
    return true;
}

bool Scene::_ReadSceneFile(Graphics* graphics, const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!LoadContentFile(path, SCENE_FILE_MAGIC, "Scene", bytes))
        return false;
    BinaryReader in(bytes);
    in.Skip(CONTENT_HEADER_BYTES);
    // A null leaf makes the next Update look up the camera's leaf in the new tree and rebuild
    // visibility.
    currentLeaf = nullptr;

    // A damaged level stops at the first record that does not fit: what was read stays.
    auto damaged = [&path]() {
        Log("Invalid Scene file: \"" + path + "\"");
        return false;
    };
    int32_t count = 0;
    if (!_ReadCount(in, SCENE_MESH_BYTES_AT_LEAST, count))
        return damaged();
    for (int32_t i = 0; i < count; ++i) {
        SceneMesh mesh;
        if (!ReadSceneMesh(in, mesh))
            return damaged();
        meshes.push_back(std::move(mesh));
    }
    if (!_ReadCount(in, SCENE_MATERIAL_BYTES_AT_LEAST, count))
        return damaged();
    // One budget is shared by every material of the file, so the limit applies to the level's
    // pictures in total, not to each material.
    PixelBudget pictures{LEVEL_PICTURE_PIXELS};
    for (int32_t i = 0; i < count; ++i) {
        SceneMaterial material;
        if (!ReadSceneMaterial(in, graphics, textureCache, material, path, pictures)) {
            if (pictures.exceeded)
                Log("Scene::LoadScene() : (Error) the pictures of material " + std::to_string(i) + " go past the " +
                    std::to_string(LEVEL_PICTURE_PIXELS) + " picture pixels one level may hold");
            return damaged();
        }
        materials.push_back(material);
    }
    // Vertices are summed per material in 64 bits, because all meshes of a material go into one
    // batch and one draw. The batch build also uses 16-bit indices.
    const std::vector<int64_t> batchVertices = MaterialVertexCounts(materials.size(), meshes);
    for (size_t m = 0; m < batchVertices.size(); ++m) {
        if (batchVertices[m] > BATCH_VERTEX_LIMIT) {
            Log("Scene::LoadScene() : (Error) material " + std::to_string(m) + " has " +
                std::to_string(batchVertices[m]) + " vertices, more than the " + std::to_string(BATCH_VERTEX_LIMIT) +
                " one draw can index");
            return damaged();
        }
    }
    // Only a value above zero means a visibility tree follows; otherwise none is read.
    const int32_t hasTree = in.I32();
    if (!in.Ok() || (hasTree > 0 && !visibilityRoot.Read(in)))
        return damaged();

    if (!_ReadCount(in, PLACED_PROP_BYTES, count))
        return damaged();
    // The records have a fixed size, and _ReadCount already made sure all of them fit, so no
    // per-record Ok check is needed. The props' type data is added later by LoadProps.
    for (int32_t i = 0; i < count; ++i) {
        SceneObject prop;
        prop.typeId = in.I32();
        prop.position = _ReadPoint(in);
        prop.active = prop.alive = prop.visible = true;
        props.push_back(prop);
    }
    if (!_ReadCount(in, ACTOR_SPAWN_BYTES_AT_LEAST, count))
        return damaged();
    // Spawn records vary in length because of the optional dialogue, so each one is checked after
    // it is read.
    for (int32_t i = 0; i < count; ++i) {
        ActorSpawn spawn;
        spawn.actorType = in.I32();
        spawn.position = _ReadPoint(in);
        if (_FlagSet(in))
            spawn.dialogText = ReadString32(in);
        if (!in.Ok())
            return damaged();
        actorSpawns.push_back(spawn);
    }
    if (!_ReadCount(in, TRIGGER_BYTES_AT_LEAST, count))
        return damaged();
    // Every field is read into locals, and the Trigger is built only once the whole record has
    // read well, so a cut-off record adds no trigger.
    for (int32_t i = 0; i < count; ++i) {
        const std::string name = ReadString8(in);
        const int32_t kind = in.I32();
        const braxVector position = _ReadPoint(in);
        const float size = in.F32();
        const uint8_t repeat = in.U8();
        const std::string script = _FlagSet(in) ? ReadString32(in) : std::string();
        if (!in.Ok())
            return damaged();
        Trigger trigger;
        trigger.CreateLuaState(name, script, kind, repeat, position, size);
        scriptManager.AddTrigger(trigger);
    }
    // Records of no use to the game, read past.
    if (!_ReadCount(in, EXTRA_RECORD_BYTES, count))
        return damaged();
    // The count passed Fits, so count times the record size stays within the bytes left. The
    // trailer is skipped only when at least one record exists.
    if (count > 0 && !in.Skip(static_cast<size_t>(count) * EXTRA_RECORD_BYTES + EXTRA_TRAILER_BYTES))
        return damaged();
    return true;
}

// Indexed meshes form triangles from triples of indices, and other meshes from triples of
// consecutive vertices. Leftover corners are dropped: 7 corners give triangles 0–2 and 3–5,
// because at k = 6 the test 8 < 7 fails.
void Scene::_BuildCollisionTriangles()
{
    collision.ClearTriangles();
    for (const SceneMesh& mesh : meshes) {
        const bool indexed = !mesh.indices.empty();
        const size_t corners = indexed ? mesh.indices.size() : static_cast<size_t>(mesh.VertexCount());
        for (size_t k = 0; k + 2 < corners; k += 3) {
            auto corner = [&](size_t i) { return mesh.Position(indexed ? mesh.indices[i] : static_cast<int>(i)); };
            collision.AddTriangle(corner(k), corner(k + 1), corner(k + 2));
        }
    }
    // Build runs once, after every triangle has been added.
    collision.Build();
}

bool Scene::LoadProps(Graphics* graphics, GameProgress* progress, const std::string& path)
{
    propTypes.clear();
    // Saved props replace the ones from the scene file, and an empty saved list keeps the level's
    // own props.
    if (progress && !progress->savedProps.empty()) {
        props.clear();
        for (const SavedEntity& saved : progress->savedProps) {
            SceneObject prop;
            prop.typeId = saved.type;
            prop.position = saved.position;
            // A prop saved with health 0 or less comes back broken.
            prop.alive = saved.health > 0;
            prop.active = saved.active;
            prop.visible = true;
            props.push_back(prop);
        }
    }

    const std::string fixed = FixPath(path);
    std::vector<uint8_t> bytes;
    if (!LoadContentFile(fixed, PROPS_FILE_MAGIC, "Props", bytes))
        return false;
    BinaryReader in(bytes);
    in.Skip(CONTENT_HEADER_BYTES);
    // The count is not checked against the bytes left. Reading stops at the first record that
    // fails, a negative count reads nothing, and the method still returns true.
    const int32_t count = in.I32();
    // A damaged file is read as far as its records go.
    for (int32_t i = 0; i < count && in.Ok(); ++i) {
        SceneObject type;
        if (!ReadPropType(in, graphics, propTextures, type, fixed))
            break;
        // Every prop with a matching type id takes the template. When two records share an id, the
        // later one is applied last.
        for (SceneObject& prop : props) {
            if (prop.typeId == type.typeId)
                prop.TakeTypeFrom(type);
        }
        propTypes.push_back(type);
    }
    // Boxes are computed only after every type has been applied to the props.
    for (SceneObject& prop : props)
        prop.ComputeBox();
    // Creating the prop batches needs a graphics object, and the dirty flag set by _ClearGeometry
    // forces creation. The first fill faces the z axis until Update gives the camera's direction.
    BuildPropBatches(graphics, propTextures, props, propBatchesDirty, braxVector(0, 0, 1, 1), propBatches);
    _AddPropColliders();
    return true;
}

// Only props that need a body get one. The box is centred at position minus offset; a prop of size
// 2×4 gets half extents 0.5, 2, 0.5, half as wide as its picture and as tall. The body never
// moves, and it is solid only if the prop is.
void Scene::_AddPropCollider(SceneObject& prop)
{
    if (!prop.NeedsBody())
        return;
    const braxVector centre = Subtract(prop.position, prop.offset);
    const braxVector halfSize = Point(prop.size.x / 4, prop.size.y / 2, prop.size.x / 4);
    prop.collisionBody = collision.AddEntity(centre, halfSize, "prop");
    if (CollisionEntity* body = collision.GetEntity(prop.collisionBody)) {
        body->movable = false;
        body->solid = prop.solid;
    }
}

void Scene::_AddPropColliders()
{
    for (SceneObject& prop : props)
        _AddPropCollider(prop);
}

// The body is added before the push, so the stored copy carries its collisionBody. The push may
// move the vector's storage, which leaves earlier FindProp pointers dangling.
bool Scene::SpawnProp(SceneObject prop)
{
    propBatchesDirty = true;
    prop.ComputeBox();
    _AddPropCollider(prop);
    props.push_back(prop);
    return true;
}

// Props that are inactive or broken are never found, even when their body id matches.
SceneObject* Scene::FindProp(int collisionBody)
{
    for (SceneObject& prop : props) {
        if (prop.active && prop.alive && prop.collisionBody == collisionBody)
            return &prop;
    }
    return nullptr;
}

braxVector Scene::GetTriggerPosition(const std::string& name) const
{
    return scriptManager.GetTriggerPosition(name);
}

bool Scene::LoadActors(Graphics* graphics, SoundPlayer* sounds, GameProgress* progress, const std::string& path)
{
    // The actor definitions must load first, because the type check compares against their count.
    if (!actorManager.LoadNpcFile(graphics, sounds, path))
        return false;
    // Scripts and dialogues name actors by their place in the list: an actor left out would hand
    // its place to the next one, and the level's entry save would keep the shorter list.
    if (!_ActorTypesKnown(progress, FixPath(path)))
        return false;
    _SpawnActors(progress);
    return true;
}

bool Scene::_ActorTypesKnown(const GameProgress* progress, const std::string& path) const
{
    // The types come from the saved actors when restoring, otherwise from the level's spawns. With
    // 5 definitions, type 5 or −1 fails the check and logs an error.
    const bool restoring = _RestoresActors(progress);
    std::vector<int> types;
    if (restoring) {
        for (const SavedEntity& saved : progress->savedActors)
            types.push_back(saved.type);
    } else {
        for (const ActorSpawn& spawn : actorSpawns)
            types.push_back(spawn.actorType);
    }
    for (int type : types) {
        if (type < 0 || type >= actorManager.TypeCount()) {
            Log("Scene::LoadActors() : (Error) actor type " + std::to_string(type) + " of the " +
                (restoring ? "saved" : "level's") + " actors is not in \"" + path + "\"");
            return false;
        }
    }
    return true;
}

// Restoring needs a progress that holds at least one saved actor; an empty saved list falls back
// to the level's spawns.
bool Scene::_RestoresActors(const GameProgress* progress)
{
    return progress && !progress->savedActors.empty();
}

void Scene::_SpawnActors(GameProgress* progress)
{
    // Every actor, saved or placed, starts facing along x.
    const braxVector heading(1, 0, 0, 1);
    if (!_RestoresActors(progress)) {
        for (const ActorSpawn& spawn : actorSpawns)
            actorManager.SpawnActor(spawn.actorType, &collision, spawn.position, heading, spawn.dialogText);
    } else {
        for (const SavedEntity& saved : progress->savedActors) {
            // Saved health, active state and team are laid over the freshly spawned actor. An
            // actor saved at health 0 or less is marked as restored dead.
            const int index = actorManager.SpawnActor(saved.type, &collision, saved.position, heading, saved.dialogText);
            if (Actor* actor = actorManager.GetActor(index)) {
                actor->health = saved.health;
                actor->active = saved.active;
                actor->team = saved.team;
                actor->restoredDead = saved.health <= 0;
            }
        }
    }
    // The script world gets its pointers only after spawning, and the destructor takes them back.
    scriptWorld.actorManager = &actorManager;
    scriptWorld.collision = &collision;
    scriptWorld.scene = this;
}

// Runs on the pool's worker. Without a leaf every mesh and prop counts as visible; otherwise each
// box is tested against the camera's leaf.
void Scene::_RebuildVisibility()
{
    framesSinceRebuild = 0;
    visibleProps = 0;
    visibleMeshes = 0;
    const VisNode* leaf = visibilityRoot.FindLeaf(cameraPosition);
    for (SceneMesh& mesh : meshes) {
        mesh.visible = !leaf || visibilityRoot.IsBoxVisibleFrom(leaf, mesh.boundsMin, mesh.boundsMax);
        visibleMeshes += mesh.visible;
    }
    for (SceneObject& prop : props) {
        prop.visible = !leaf || visibilityRoot.IsBoxVisibleFrom(leaf, prop.boxMin, prop.boxMax);
        visibleProps += prop.visible;
    }
}

void Scene::Update(float dt, Graphics* graphics, SceneInteractionDelegate* weapons)
{
    // A snapshot of the camera for the debug overlay.
    overlayCamera = cameraPosition;
    playerContacts = 0;
    bool rebuilt = false;
    // A new leaf is looked up only when the camera has left the current one, or when none is set
    // yet, as on the first frame after loading.
    if (currentLeaf && currentLeaf->Contains(cameraPosition)) {
        ++framesSinceRebuild;
    } else {
        currentLeaf = visibilityRoot.FindLeaf(cameraPosition);
        rebuilt = true;
        // The rebuild runs on the worker while the main thread updates the actors and the
        // collision.
        pool.Enqueue([this]() { _RebuildVisibility(); });
    }

    // The rebuild walks the meshes and props, which the actors and the collision update leave alone.
    actorManager.Update(dt, weapons);
    collision.Update(dt);
    if (Actor* player = actorManager.GetActor(actorManager.playerIndex)) {
        if (player->entity)
            playerContacts = player->entity->contactCount;
    }
    pickupMessage.clear();
    // Scripts may spawn props (moving the list the rebuild walks), actors and explosions: they run
    // only once the rebuild is done.
    pool.Wait();
    scriptWorld.weapons = weapons;
    // Area triggers are tested against the camera, not the player actor.
    scriptManager.UpdateAreaTriggers(cameraPosition, cameraDirection);

    // The particles damage actors, break props, add decals and raise explosions from their worker:
    // the main thread waits for them before it touches any of that again.
    const braxVector view = cameraDirection;
    // The view is captured by value, so the worker uses this frame's direction.
    pool.Enqueue([this, dt, weapons, graphics, view]() {
        particleManager.Update(dt, weapons, graphics, this, &actorManager, view);
    });
    pool.Wait();
    // Pickups run after the particles, on the props as the worker left them.
    _UpdateProps(dt, weapons);

    // Prop quads are refilled every frame so they turn with the camera.
    BuildPropBatches(graphics, propTextures, props, propBatchesDirty, cameraDirection, propBatches);
    particleManager.BuildBatches(graphics, cameraDirection.x, cameraDirection.y, cameraDirection.z);
    // Geometry is refilled only on frames with a rebuild. The null graphics makes
    // BuildGeometryBatches refill the batches without creating new ones, and the pool.Wait above
    // has already settled the visible flags.
    if (rebuilt)
        BuildGeometryBatches(nullptr, materials, meshes, geometryBatches);
    // Props broken here were already batched this frame with their old picture; they show the
    // destroyed picture from the next frame on.
    _DestroyDyingProps(weapons);
}

void Scene::_UpdateProps(float dt, SceneInteractionDelegate* weapons)
{
    Actor* player = actorManager.GetActor(actorManager.playerIndex);
    for (SceneObject& prop : props) {
        if (!prop.active)
            continue;
        prop.Update(dt);
        // Props that give nothing, or that are hidden by visibility, are never picked up.
        if (!(prop.givesWeapon || prop.givesHealth) || !prop.visible)
            continue;
        const braxVector reachedAt = Point(prop.position.x, prop.position.y + 0.5f, prop.position.z);
        if (Length(Subtract(reachedAt, cameraPosition)) >= PICKUP_REACH) {
            prop.pickupArmed = true;
            continue;
        }
        // A refused pick-up is offered again only after the player stepped out of reach.
        if (prop.pickupArmed) {
            // A weapon and health can both be taken at once. Health is taken only while the player
            // is below maximum.
            const bool weaponTaken = prop.givesWeapon && weapons && weapons->GiveWeapon(prop.weaponIndex, -1);
            const bool healthTaken = prop.givesHealth && player && player->health < player->maximumHealth;
            if (healthTaken) {
                // Health 80, amount 50 and maximum 100 give min(130, 100) = 100, which is then
                // kept within ±HEALTH_LIMIT.
                const float health = std::min(static_cast<float>(player->health) + static_cast<float>(prop.amount),
                                              static_cast<float>(player->maximumHealth));
                player->health = TruncateWithin(health, -HEALTH_LIMIT, HEALTH_LIMIT);
            }
            if (weaponTaken && weaponPickupSound)
                weaponPickupSound->Play2D(false, true);
            if (healthTaken && healthPickupSound)
                healthPickupSound->Play2D(false, true);
            // A prop disappears only if something was taken. Otherwise it stays, disarmed until
            // the player leaves its reach.
            if (weaponTaken || healthTaken) {
                prop.active = false;
                pickupMessage = "You picked up " + prop.name;
            }
        }
        prop.pickupArmed = false;
    }
}

void Scene::_DestroyDyingProps(SceneInteractionDelegate* weapons)
{
    for (SceneObject& prop : props) {
        // Only standing, destructible props that are dying with their countdown at 0 or less are
        // destroyed.
        if (!prop.active || !prop.alive || !prop.destructible || !prop.dying || prop.countdown > 0)
            continue;
        if (prop.explodes && weapons) {
            const braxVector at = Subtract(prop.position, prop.offset);
            weapons->CreateExplosion(at, prop.explosionIndex, 2, -1);
        }
        prop.alive = false;
        prop.dying = false;
        // The body is switched off so the broken prop no longer collides.
        if (CollisionEntity* body = collision.GetEntity(prop.collisionBody))
            body->active = false;
    }
}

void Scene::Draw(Graphics* graphics)
{
    if (sky) {
        // The sky is drawn with the camera at the origin, so it keeps the view's orientation but
        // not its position.
        graphics->Set3D(braxVector(0, 0, 0, 1), cameraDirection, cameraUp, FIELD_OF_VIEW, false);
        sky->Draw(graphics);
    }
    // The look-at target is one direction step ahead of the camera.
    graphics->Set3D(cameraPosition, Add(cameraPosition, cameraDirection), cameraUp, FIELD_OF_VIEW, true);
    graphics->SetModelMatrix(Matrix4());
    propsDrawn = 0;
    geometryDrawn = 0;
    _DrawGeometry(graphics);
    _DrawProps(graphics);
    actorManager.Draw(graphics);
    particleManager.Draw(graphics);
    decals.Draw(graphics);
}

void Scene::_DrawGeometry(Graphics* graphics)
{
    // The second texture is bound again only after an empty batch, on the first batch, or when it
    // differs from the previous material's.
    bool bindSecond = true;
    const SceneMaterial* previous = nullptr;
    for (const SceneBatch& batch : geometryBatches) {
        if (batch.count <= 0) {
            bindSecond = true;
            continue;
        }
        // A batch's material index is its place in the materials list, as _MakeGeometryBatches
        // sets it.
        const SceneMaterial& material = materials[static_cast<size_t>(batch.material)];
        graphics->SetBuffer(batch.vertexBuffer.get());
        graphics->SetIndexBuffer(batch.indexBuffer.get());
        graphics->SetTexture(TEXTURE_2D, 0, material.baseTexture);
        if (bindSecond || !previous || previous->secondTexture != material.secondTexture)
            graphics->SetTexture(TEXTURE_2D, 1, material.secondTexture);
        // count is triangles: _FillGeometryBatch sets it to indices divided by 3.
        graphics->Draw(POLYGON_TRIANGLES, 0, batch.count);
        geometryDrawn += batch.count;
        bindSecond = false;
        previous = &material;
    }
    // Everything is unbound so later drawing does not inherit this batch's buffers or textures.
    graphics->SetBuffer(nullptr);
    graphics->SetIndexBuffer(nullptr);
    graphics->SetTexture(TEXTURE_2D, 0, nullptr);
    graphics->SetTexture(TEXTURE_2D, 1, nullptr);
}

void Scene::_DrawProps(Graphics* graphics)
{
    for (const SceneBatch& batch : propBatches) {
        if (batch.count <= 0)
            continue;
        graphics->SetBuffer(batch.vertexBuffer.get());
        graphics->SetIndexBuffer(batch.indexBuffer.get());
        graphics->SetTexture(TEXTURE_2D, 0, batch.texture);
        // Each prop is a quad of two triangles, so 5 props draw 10 triangles.
        graphics->Draw(POLYGON_TRIANGLES, 0, 2 * batch.count);
        propsDrawn += batch.count;
    }
    graphics->SetModelMatrix(Matrix4());
    graphics->SetBuffer(nullptr);
    graphics->SetIndexBuffer(nullptr);
    graphics->SetTexture(TEXTURE_2D, 0, nullptr);
    graphics->SetTexture(TEXTURE_2D, 1, nullptr);
}

void Scene::DrawDebugStats(Graphics* graphics, float y)
{
    int activeActors = 0;
    int livingActors = 0;
    // Every index below ActorCount is expected to give an actor.
    for (int i = 0; i < actorManager.ActorCount(); ++i) {
        const Actor* actor = actorManager.GetActor(i);
        activeActors += actor->active;
        livingActors += actor->health > 0;
    }
    const std::string lines[8] = {
        "geomVisible: " + IntToString(visibleMeshes) + " / " + IntToString(static_cast<int>(meshes.size())),
        "PropVisible: " + IntToString(visibleProps) + " / " + IntToString(static_cast<int>(props.size())),
        "geomDrawn: " + IntToString(geometryDrawn),
        "propDrawn: " + IntToString(propsDrawn),
        "active/alive/total Actors: " + IntToString(activeActors) + " / " + IntToString(livingActors) + " / " +
            IntToString(actorManager.ActorCount()),
        "framesBetweenVisRebuild: " + IntToString(framesSinceRebuild),
        "Camera: " + FloatToString(overlayCamera.x) + ", " + FloatToString(overlayCamera.y) + ", " +
            FloatToString(overlayCamera.z),
        "Player Collisions: " + IntToString(playerContacts),
    };
    for (int k = 0; k < 8; ++k)
        graphics->DrawText(lines[k], 0, y - 20.0f * static_cast<float>(k), braxVector(1, 1, 1, 1), 0);
}

void Scene::AddImpactDecals(int decalIndex, braxVector position, braxVector direction)
{
    // A depth of −1 centres the first decal along the direction. The second one is turned by three
    // random amounts, with 3 taken from y, and gets a depth of 2.
    AddDecal(decalIndex, position, direction, braxVector(1.5f, 1.5f, -1, 1));
    const float rx = RandomUnit();
    const float ry = RandomUnit();
    const float rz = RandomUnit();
    AddDecal(decalIndex, position, braxVector(rx, ry - 3, rz, 1), braxVector(1.5f, 1.5f, 2, 1));
}

void Scene::AddDecal(int decalIndex, braxVector position, braxVector direction, braxVector size)
{
    const float length = Length(direction);
    // The negated test also turns away a NaN length.
    if (!(length > 0))
        return; // a decal needs a direction to face
    direction = Divide(direction, length);
    float depth = size.z;
    braxVector centre = position;
    // Direction (0, 0, −4) with a depth of −1 gives depth 4 and a centre 2 units along the unit
    // direction from position.
    if (depth <= 0) {
        depth = length;
        centre = Add(position, Divide(Scale(direction, length), 2));
    }
    // The helper axis is x when the direction is mostly vertical (|y| > 0.5), which keeps the
    // cross product from collapsing.
    const braxVector axis = direction.y > 0.5f || direction.y < -0.5f ? Point(1, 0, 0) : Point(0, 1, 0);
    const braxVector right = Normalize(Cross(axis, direction));
    const braxVector up = Cross(right, direction);

    const float hw = size.x / 2, hh = size.y / 2, hd = depth / 2;
    // Half of the box's diagonal; low and high are opposite corners. The six planes go three
    // through low along direction, right and up, and three through high along their negatives.
    const braxVector extent = Add(Add(Scale(right, hw), Scale(up, hh)), Scale(direction, hd));
    const braxVector low = Subtract(centre, extent);
    const braxVector high = Add(centre, extent);
    const braxVector planes[6] = {
        PlaneThrough(direction, low), PlaneThrough(right, low), PlaneThrough(up, low),
        PlaneThrough(Scale(direction, -1), high), PlaneThrough(Scale(right, -1), high),
        PlaneThrough(Scale(up, -1), high),
    };
    const braxVector rightPlane = PlaneThrough(right, low);
    const braxVector upPlane = PlaneThrough(up, low);

    // Size 1.5 × 1.5 × 2 gives reach √8.5 ≈ 2.92. Meshes whose bounds miss that cube around the
    // centre are skipped.
    const float reach = Length(Point(size.x, size.y, depth));
    const braxVector searchMin = Subtract(centre, Point(reach, reach, reach));
    const braxVector searchMax = Add(centre, Point(reach, reach, reach));
    braxVector polygon[CLIP_POINTS];
    for (const SceneMesh& mesh : meshes) {
        const bool overlaps = mesh.boundsMin.x <= searchMax.x && searchMin.x <= mesh.boundsMax.x &&
                              mesh.boundsMin.y <= searchMax.y && searchMin.y <= mesh.boundsMax.y &&
                              mesh.boundsMin.z <= searchMax.z && searchMin.z <= mesh.boundsMax.z;
        // Only meshes facing against the direction (dot < 0) take the decal.
        if (!overlaps || !(Dot(mesh.normal, direction) < 0))
            continue;
        // Lifted towards the viewer by a little random amount, so overlapping decals don't flicker.
        const int count = mesh.VertexCount();
        if (count > CLIP_POINTS)
            continue; // more corners than the clip buffers hold
        // rand() % 100 gives 0 to 99, so the offset runs from −0.01 to −0.0199. Scaling the
        // direction, which points into the surface, by this negative amount moves the points back
        // out.
        const float offset = -(static_cast<float>(std::rand() % 100) / 100 * 0.01f + 0.01f);
        for (int i = 0; i < count; ++i) {
            const braxVector p = mesh.Position(i);
            polygon[i] = Add(p, Scale(direction, offset));
        }
        decals.AddDecal(decalIndex, polygon, count, planes, size.x, size.y, rightPlane, upPlane);
    }
}

} // namespace braxGame

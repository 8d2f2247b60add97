#pragma once
#include "engine/Math.h"
#include "engine/ThreadPool.h"
#include "game/world/ActorManager.h"
#include "game/world/Collision.h"
#include "game/world/DecalManager.h"
#include "game/world/ParticleManager.h"
#include "game/world/SceneBatch.h"
#include "game/world/SceneMaterial.h"
#include "game/world/SceneMesh.h"
#include "game/world/SceneObject.h"
#include "game/world/ScriptManager.h"
#include "game/world/VisNode.h"

#include <memory>
#include <string>
#include <vector>

namespace braxGame {

class GameProgress;
class Graphics;
class Mesh;
class SceneInteractionDelegate;
class Sound;
class SoundPlayer;

// Where the scene file places an actor.
struct ActorSpawn {
    int actorType = 0;
    braxVector position = braxVector(0, 0, 0, 1);
    std::string dialogText;
};

// One loaded level: its geometry, props, actors, particles, decals, collision, visibility and
// scripts. The in-game task loads it (scene file, props, actors), writes the camera into it and
// updates and draws it once per frame.
class Scene {
public:
    explicit Scene(int detailLevel);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bool LoadScene(Graphics* graphics, const std::string& path, const std::string& unused = std::string());
    bool LoadProps(Graphics* graphics, GameProgress* progress, const std::string& path);
    bool LoadActors(Graphics* graphics, SoundPlayer* sounds, GameProgress* progress, const std::string& path);
    void Update(float dt, Graphics* graphics, SceneInteractionDelegate* weapons);
    void Draw(Graphics* graphics);
    void DrawDebugStats(Graphics* graphics, float y);

    // Places a prop in the level; always true.
    bool SpawnProp(SceneObject prop);
    // The standing prop with that collision body, or null.
    SceneObject* FindProp(int collisionBody);
    braxVector GetTriggerPosition(const std::string& name) const;
    std::string GetPickupMessage() const { return pickupMessage; }
    // A decal of size (width, height, depth) on the level polygons facing against direction; a
    // depth of 0 or less takes the direction's length and centres the box half-way along it.
    void AddDecal(int decalIndex, braxVector position, braxVector direction, braxVector size);
    // A hit mark and a splash thrown downwards around it.
    void AddImpactDecals(int decalIndex, braxVector position, braxVector direction);

    Collision& GetCollision() { return collision; }
    ActorManager& GetActorManager() { return actorManager; }
    ParticleManager& GetParticleManager() { return particleManager; }
    DecalManager& GetDecals() { return decals; }
    ScriptManager& GetScriptManager() { return scriptManager; }
    VisNode& GetVisibilityRoot() { return visibilityRoot; }
    std::vector<SceneObject>& GetProps() { return props; }
    const std::vector<SceneObject>& GetPropTypes() const { return propTypes; }
    const std::vector<SceneMesh>& GetMeshes() const { return meshes; }
    const std::vector<SceneMaterial>& GetMaterials() const { return materials; }

    // Written by the in-game task before Update and Draw.
    braxVector cameraPosition = braxVector(0, 0, 0, 1);
    braxVector cameraDirection = braxVector(0, 0, 0, 1);
    braxVector cameraUp = braxVector(0, 0, 0, 1);
    std::unique_ptr<Mesh> sky;               // the in-game task's skybox, when it gives one
    Sound* weaponPickupSound = nullptr;      // the sound player's
    Sound* healthPickupSound = nullptr;

private:
    void _ClearGeometry();
    void _ClearMaterials();
    bool _ReadSceneFile(Graphics* graphics, const std::string& path);
    void _BuildCollisionTriangles();
    void _AddPropCollider(SceneObject& prop);
    void _AddPropColliders();
    // Every actor to spawn, saved or placed, is of a type the actor definitions hold.
    bool _ActorTypesKnown(const GameProgress* progress, const std::string& path) const;
    static bool _RestoresActors(const GameProgress* progress);
    void _SpawnActors(GameProgress* progress);
    void _RebuildVisibility();
    void _UpdateProps(float dt, SceneInteractionDelegate* weapons);
    void _DestroyDyingProps(SceneInteractionDelegate* weapons);
    void _DrawGeometry(Graphics* graphics);
    void _DrawProps(Graphics* graphics);

    ThreadPool pool;
    DecalManager decals;
    Collision collision;
    ActorManager actorManager;
    ParticleManager particleManager;
    std::vector<SceneObject> props;     // placed in file order (or restored), then spawned
    std::vector<SceneObject> propTypes; // one template per props file record
    bool propBatchesDirty = true;
    std::vector<std::unique_ptr<Texture>> propTextures;
    std::vector<SceneMesh> meshes;
    std::vector<SceneMaterial> materials;
    TextureCache textureCache;
    std::vector<SceneBatch> geometryBatches;
    std::vector<SceneBatch> propBatches;
    ScriptManager scriptManager;
    std::vector<ActorSpawn> actorSpawns;
    VisNode visibilityRoot;
    VisNode* currentLeaf = nullptr;
    std::string pickupMessage;
    int framesSinceRebuild = 0;
    int visibleProps = 0;
    int visibleMeshes = 0;
    int propsDrawn = 0;
    int geometryDrawn = 0;
    int playerContacts = 0;
    braxVector overlayCamera = braxVector(0, 0, 0, 1);
    int detailLevel;
};

} // namespace braxGame

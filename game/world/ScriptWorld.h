#pragma once

namespace braxGame {

class Collision;
class ActorManager;
class Scene;
class SceneInteractionDelegate;
class ScriptManager;

// Where the functions offered to scripts find the running level. The scene sets the collision
// world, actor manager and scene when it spawns its actors and the weapons object at the start of
// every update; the script manager stores itself right before each script run. Main thread only.
// The pointers into a deleted scene are not cleared: they are only read while scripts run. The
// weapons pointer is cleared by the in-game task when it deletes the weapons object.
struct ScriptWorld {
    Collision* collision = nullptr;
    ActorManager* actorManager = nullptr;
    Scene* scene = nullptr;
    SceneInteractionDelegate* weapons = nullptr;
    ScriptManager* scriptManager = nullptr;
};

extern ScriptWorld scriptWorld;

} // namespace braxGame

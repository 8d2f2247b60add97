#pragma once
#include "engine/Math.h"

#include <cfloat>
#include <cstdlib>
#include <string>
#include <vector>

namespace braxGame {

class ActorManager;
class SceneInteractionDelegate;
class Sound;
struct CollisionEntity;

// What an actor is doing; Actor::state and nextState hold these.
enum ActorState {
    STATE_IDLE = 0,
    STATE_DORMANT = 1,
    STATE_SEARCHING = 2,
    STATE_STEPPING = 3,
    STATE_WALKING = 4,
    STATE_CHASING = 5,
    STATE_BACKING_OFF = 6,
    STATE_ATTACKING = 7,
    STATE_DEAD = 8,
};

// Damage, pick-ups and scripts keep every health they set within plus or minus this: far above any
// health the game hands out, and low enough that a float holds every whole number up to it, so
// health computed in float loses nothing.
const int HEALTH_LIMIT = 1000000;

// One character of a level: the player or a computer-controlled person or creature. An actor
// owns only its texts and lists: its sounds belong to the sound player, its body to the
// collision world.
struct Actor {
    std::string typeName;
    std::string attackSoundName;
    std::string idleSoundName;
    std::string repositionSoundName;
    std::string deathSoundName;
    bool isPlayer = false;     // rewritten every update
    bool thinking = false;     // runs its behaviour and may be talked to
    bool active = false;       // exists in the world
    bool drawn = false;
    bool searching = false;    // time to look for a target
    bool restoredDead = false; // restored from a save with no health: no death delay, sound or gibs
    bool atCorpse = false;     // the camera is at its corpse (its corpse sound has played)
    bool painPauses = true;    // the behaviour pauses while the hurt timer runs
    bool blocked = false;
    bool invulnerable = false;
    int typeIndex = 0;
    braxVector position = braxVector(0, 0, 0, 1); // feet; the body's centre is half the height above
    braxVector size = braxVector(0, 0, 0, 1);     // x: width, y: height
    braxVector lastGoodHeading = braxVector(0, 0, 0, 1);
    braxVector heading = braxVector(0, 0, 0, 1);
    braxVector targetPoint = braxVector(0, 0, 0, 1);
    braxVector lastPosition = braxVector(0, 0, 0, 1);
    braxVector backOffDirection = braxVector(0, 0, 0, 1);
    float speed = 0;
    int health = 0;
    int maximumHealth = 0;
    int team = 0;       // -1: neutral, never damaged and never a target
    float viewCone = 0; // heading . direction to a target must reach this
    float hurtTimer = 0;
    bool hurtToggle = false;
    bool hurt = false;
    Actor* attacker = nullptr;
    int id = -1; // its collision body's index
    CollisionEntity* entity = nullptr;
    int state = STATE_IDLE;
    int nextState = STATE_IDLE;
    int previousState = 9; // none yet: no state has this number
    float stateTimer = 0;
    float thinkTimer = 0;
    int spriteSheet = -1;
    int frame = 0;
    int viewDirection = 0;
    Actor* target = nullptr;
    float targetDistance = FLT_MAX;
    float attackInterval = 0;
    float attackTimer = 0;
    float attackRange = 0;
    float aimSpread = 0.05f;
    int projectileValue = 0;
    int projectileIndex = 0;
    int bloodType = -1;
    std::string dialogText;
    std::vector<std::string> dialogPages;
    std::vector<std::string> pageEvents;
    Sound* attackSound = nullptr;
    Sound* idleSound = nullptr;
    Sound* repositionSound = nullptr;
    Sound* deathSound = nullptr;
    ActorManager* manager = nullptr; // gives the difficulty to the damage rule
    RandomSource randomSource = std::rand; // the behaviour's random numbers

    // The behaviour, once per frame: follows the body, runs the state's action and switches to a
    // requested state. Only death overrides a pending request.
    void UpdateAI(SceneInteractionDelegate* weapons, float dt);
    // Damage from an attacker (null for the world); the attacker of another team becomes the target.
    void TakeDamage(Actor* attacker, int amount);
    // An idle actor turns to a noise.
    void TurnTowards(braxVector point);

private:
    void _Request(int state);
    void _EnterIdle();
    void _EnterReposition();
    void _Wander();
    void _MoveToward(braxVector goal, float dt);
    void _MoveToTarget(float dt);
    void _Chase(float dt);
    void _Reposition(float dt);
    void _Attack(SceneInteractionDelegate* weapons, float dt);
    void _PlaySound(Sound* sound, braxVector at, float radius);
};

} // namespace braxGame

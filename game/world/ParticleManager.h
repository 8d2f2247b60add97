#pragma once
#include "engine/Math.h"
#include "engine/graphics/Graphics.h"
#include "game/world/Collision.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace braxGame {

class ActorManager;
class Scene;
class SceneInteractionDelegate;

// One spawn request: what weapons, explosions and trails ask for.
struct ParticleSpawn {
    int kind = 0;
    braxVector position = braxVector(0, 0, 0, 1);
    braxVector velocity = braxVector(0, 0, 0, 1);     // units per second
    braxVector size = braxVector(1, 1, 0, 1);         // x: width, y: height
    braxVector sizeRate = braxVector(0, 0, 0, 1);     // per second
    braxVector acceleration = braxVector(0, 0, 0, 1); // per second
    bool damaging = false; // a projectile: hits do damage and end it
    bool trail = false;    // leaves puffs behind
    bool colliding = false;
    float lifetime = 1.0f;
    float trailSpacing = 1.0f;
    int textureIndex = 0;       // in the manager's textures; -1: none
    int trailTextureIndex = 0;
    int ownerId = -1;           // actor id of the shooter
    int explosionIndex = -1;    // made where a projectile lands; -1: the default rule
    int damage = 0;
};

// A projectile whose explosion index is 0 or more makes that explosion wherever it lands. Every
// other index (-1, and also -2 to -4 and below) means none of its own: a level hit makes the
// default landing explosion and leaves an impact mark, a body hit makes none.
inline bool HasOwnExplosion(int explosionIndex)
{
    return explosionIndex >= 0;
}

// One live particle.
struct Particle {
    int kind = 0;
    bool alive = false;
    braxVector position = braxVector(0, 0, 0, 1);
    braxVector velocity = braxVector(0, 0, 0, 1);
    braxVector size = braxVector(1, 1, 0, 1);
    braxVector sizeRate = braxVector(0, 0, 0, 1);
    braxVector acceleration = braxVector(0, 0, 0, 1);
    bool damaging = false;
    bool trail = false;
    bool colliding = false;
    float lifetime = 0;
    float trailSpacing = 1.0f;
    float trailDistance = 0; // puffs are due while this is above 0
    Texture* texture = nullptr;
    braxVector textureMin = braxVector(0, 0, 0, 1); // (u, v) of the picture's corners
    braxVector textureMax = braxVector(1, 1, 0, 1);
    int trailTextureIndex = 0;
    int ownerId = -1;
    int explosionIndex = -1;
    int damage = 0;
};

// A particle's contact, sent to every listener.
struct ParticleEvent {
    Particle* particle;
    CollisionHit hit;
};

class ParticleEventDelegate {
public:
    virtual ~ParticleEventDelegate() {}
    virtual void OnParticleEvent(ParticleEvent event) = 0;
};

// The particles of one texture, drawn in one call.
struct ParticleBatch {
    Texture* texture = nullptr;
    std::unique_ptr<Buffer> vertexBuffer;
    std::unique_ptr<IndexBuffer> indexBuffer; // none for point sprites
    int count = 0;
};

// Every small moving sprite of a level: projectiles, trails, debris, flashes, casings and gibs,
// in a fixed pool, moved once per frame on the scene's pool and drawn one batch per texture.
class ParticleManager {
public:
    static constexpr int MAX_PARTICLES = 1000;
    static constexpr int MAX_QUEUED = 1000;
    static constexpr int MAX_BATCHED = 512; // particles of one texture drawn per frame

    ParticleManager();
    ~ParticleManager();
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    // Deletes the textures and the batches' buffers and forgets the listeners.
    void Clear();
    void AddDelegate(ParticleEventDelegate* listener);
    // Takes the texture over; returns its index.
    int AddTexture(Texture* texture);
    // Queued until the next update; dropped when 1000 are waiting.
    void QueueSpawn(const ParticleSpawn& spawn);
    void Update(float dt, SceneInteractionDelegate* weapons, Graphics* graphics, Scene* scene, ActorManager* actors,
                braxVector viewDirection);
    void BuildBatches(Graphics* graphics, float viewX, float viewY, float viewZ);
    void Draw(Graphics* graphics);

    int detailLevel = 2; // handed to the explosions the particles cause
    const Particle& GetParticle(int slot) const { return particles[slot]; }
    int QueuedCount() const { return queueCount; }

private:
    void _SpawnParticle(const ParticleSpawn& spawn);
    void _FlushSpawnQueue();
    void _BroadcastEvent(const ParticleEvent& event);
    void _Kill(int slot);
    void _MakeBatches(Graphics* graphics);

    int freeSlotHint = 0;
    int queueCount = 0;
    Particle particles[MAX_PARTICLES];
    ParticleSpawn queue[MAX_QUEUED];
    std::vector<std::unique_ptr<Texture>> textures;
    std::vector<ParticleBatch> batches;
    std::vector<ParticleEventDelegate*> listeners;
    bool pointSprites = false; // how the batches were made
};

} // namespace braxGame

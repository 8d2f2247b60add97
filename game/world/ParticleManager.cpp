/*
 * Runs a fixed pool of particles. Spawn requests wait in a queue and enter free pool slots at the
 * start of Update, which then moves, ages and traces each live particle against the scene's
 * collision. A hit goes to every listener: a damaging particle then asks the weapons delegate for
 * an explosion, marks a destructible prop as dying and dies, while other particles stop on a floor
 * or bounce off level walls. BuildBatches copies live particles into one vertex buffer per texture
 * and Draw issues one draw per filled batch, so each frame runs Update, BuildBatches, Draw.
 */
#include "game/world/ParticleManager.h"
#include "engine/graphics/Quads.h"
#include "game/world/Scene.h"
#include "game/world/SceneInteractionDelegate.h"

#include <algorithm>

namespace braxGame {

namespace {

// Eight floats per corner, four corners per particle.
const int QUAD_VERTEX_BYTES = 32;
// The twelve floats BuildBatches writes for each point sprite.
const int SPRITE_VERTEX_BYTES = 48;
// Passed as the explosion index when a projectile without its own explosion hits the level.
const int DEFAULT_LANDING_EXPLOSION = -3;

// Point sprite vertex: position, size (x and y are the sprite's), picture rectangle.
const VertexElement spriteVertexLayout[4] = {
    {0, POSITION, 4},
    {4, SPRITESIZE, 2},
    {8, TEXCOORD0, 4},
    {12, END, 0},
};



// A puff left behind by a trail: drifts, grows and fades in a second.
ParticleSpawn _TrailPuff(braxVector position, int textureIndex)
{
    // Puffs keep the spawn defaults of not damaging, not colliding and no trail, so they neither
    // hit anything nor leave puffs of their own.
    ParticleSpawn puff;
    puff.position = position;
    // One random draw per statement: the order of the draws is part of the picture.
    const float vx = RandomUnit() * 0.1f;
    const float vy = RandomUnit() * 0.1f;
    const float vz = RandomUnit() * 0.1f;
    puff.velocity = braxVector(vx, vy, vz, 1);
    const float sx = RandomUnit() * 0.05f + 0.1f;
    const float sy = RandomUnit() * 0.05f + 0.1f;
    const float sz = RandomUnit() * 0.05f;
    puff.size = braxVector(sx, sy, sz, 1);
    const float rx = RandomUnit() * 0.1f + 1;
    const float ry = RandomUnit() * 0.1f + 1;
    const float rz = RandomUnit() * 0.1f;
    puff.sizeRate = braxVector(rx, ry, rz, 1);
    puff.lifetime = 1;
    puff.textureIndex = textureIndex;
    return puff;
}

} // namespace

ParticleManager::ParticleManager() = default;

ParticleManager::~ParticleManager()
{
    Clear();
}

void ParticleManager::Clear()
{
    textures.clear();
    batches.clear();
    listeners.clear();
}

void ParticleManager::AddDelegate(ParticleEventDelegate* listener)
{
    listeners.push_back(listener);
}

int ParticleManager::AddTexture(Texture* texture)
{
    textures.emplace_back(texture);
    return static_cast<int>(textures.size()) - 1;
}

void ParticleManager::QueueSpawn(const ParticleSpawn& spawn)
{
    if (queueCount < MAX_QUEUED)
        queue[queueCount++] = spawn;
}

void ParticleManager::_SpawnParticle(const ParticleSpawn& spawn)
{
    // freeSlotHint never lies above a free slot: a spawn moves it past the slot it takes and _Kill
    // moves it down, so the scan can start there. With no free slot from the hint on, the spawn is
    // silently dropped.
    for (int slot = freeSlotHint; slot < MAX_PARTICLES; ++slot) {
        Particle& p = particles[slot];
        if (p.alive)
            continue;
        // Resets every field first, so the picture corners and anything else the spawn does not
        // carry start from the Particle defaults, not from the dead particle.
        p = Particle();
        p.kind = spawn.kind;
        p.alive = true;
        p.position = spawn.position;
        p.velocity = spawn.velocity;
        p.size = spawn.size;
        p.sizeRate = spawn.sizeRate;
        p.acceleration = spawn.acceleration;
        p.damaging = spawn.damaging;
        p.trail = spawn.trail;
        p.colliding = spawn.colliding;
        p.lifetime = spawn.lifetime;
        p.trailSpacing = spawn.trailSpacing;
        // Starting the distance at one spacing makes puffs due on the particle's first move.
        p.trailDistance = spawn.trailSpacing;
        const bool known = spawn.textureIndex >= 0 && spawn.textureIndex < static_cast<int>(textures.size());
        p.texture = known ? textures[static_cast<size_t>(spawn.textureIndex)].get() : nullptr;
        p.trailTextureIndex = spawn.trailTextureIndex;
        p.ownerId = spawn.ownerId;
        p.explosionIndex = spawn.explosionIndex;
        p.damage = spawn.damage;
        freeSlotHint = slot + 1;
        return;
    }
}

void ParticleManager::_FlushSpawnQueue()
{
    for (int i = 0; i < queueCount; ++i)
        _SpawnParticle(queue[i]);
    queueCount = 0;
}

void ParticleManager::_BroadcastEvent(const ParticleEvent& event)
{
    for (ParticleEventDelegate* listener : listeners)
        listener->OnParticleEvent(event);
}

void ParticleManager::_Kill(int slot)
{
    Particle& p = particles[slot];
    p.alive = false;
    p.velocity = braxVector(0, 0, 0, 1);
    p.acceleration = braxVector(0, 0, 0, 1);
    if (freeSlotHint > slot)
        freeSlotHint = slot;
}

void ParticleManager::Update(float dt, SceneInteractionDelegate* weapons, Graphics*, Scene* scene, ActorManager*,
                             braxVector)
{
    // Flushing first lets spawns queued since the last update, including the last frame's trail
    // puffs, move this frame; puffs queued below wait for the next update.
    _FlushSpawnQueue();
    for (int slot = 0; slot < MAX_PARTICLES; ++slot) {
        Particle& p = particles[slot];
        if (!p.alive)
            continue;
        // A particle is removed on the update after its lifetime runs out, so it is still batched
        // and drawn once with a lifetime of 0 or less.
        if (p.lifetime <= 0) {
            _Kill(slot);
            continue;
        }
        const braxVector start = p.position;
        const braxVector step = Scale(p.velocity, dt);
        p.position = braxVector(start.x + step.x, start.y + step.y, start.z + step.z, 1);
        p.size = braxVector(p.size.x + p.sizeRate.x * dt, p.size.y + p.sizeRate.y * dt,
                            p.size.z + p.sizeRate.z * dt, p.size.w);
        p.velocity = braxVector(p.velocity.x + p.acceleration.x * dt, p.velocity.y + p.acceleration.y * dt,
                                p.velocity.z + p.acceleration.z * dt, p.velocity.w);
        p.lifetime -= dt;

        if ((p.colliding || p.damaging) && scene) {
            const CollisionHit hit = scene->GetCollision().Trace(p.ownerId, start, braxVector(step.x, step.y, step.z, 1));
            if (hit.hit) {
                // Listeners hear of the hit before the particle is killed or changed; the pointer
                // points into the pool, whose slot a later spawn may reuse.
                _BroadcastEvent(ParticleEvent{&p, hit});
                if (p.damaging) {
                    const braxVector d = Normalize(p.velocity);
                    const bool own = HasOwnExplosion(p.explosionIndex);
                    if ((hit.entityId == -1 || own) && weapons) {
                        // Set 0.1 back from the hit point along the flight direction, on the side
                        // the particle came from.
                        const braxVector at = Subtract(hit.point, Scale(d, 0.1f));
                        weapons->CreateExplosion(at, own ? p.explosionIndex : DEFAULT_LANDING_EXPLOSION, detailLevel,
                                                 p.ownerId);
                    }
                    if (hit.entityId >= 0) {
                        SceneObject* prop = scene->FindProp(hit.entityId);
                        if (prop && prop->destructible)
                            prop->dying = true;
                    }
                    _Kill(slot);
                    continue;
                }
                // Landing also clears trail and colliding, so the particle lies still with no
                // further traces until its lifetime ends.
                if (hit.floor) {
                    // It lies where it landed.
                    p.velocity = braxVector(0, 0, 0, 1);
                    p.acceleration = braxVector(0, 0, 0, 1);
                    p.trail = false;
                    p.colliding = false;
                    p.position = braxVector(hit.point.x, hit.point.y, hit.point.z, 1);
                } else if (hit.entityId == -1) {
                    const braxVector& n = hit.normal;
                    // Reflects the velocity about the surface normal and halves it: v=(0,0,-4)
                    // with n=(0,0,1) gives along=-8 and a new velocity of (0,0,2). The position
                    // stays where the step put it.
                    const float along = 2 * Dot(n, p.velocity);
                    p.velocity = braxVector((p.velocity.x - n.x * along) * 0.5f, (p.velocity.y - n.y * along) * 0.5f,
                                            (p.velocity.z - n.z * along) * 0.5f, p.velocity.w);
                }
            }
        }

        // A spacing of 0 or less would never end the puffs: such a particle leaves none.
        if (p.trail && p.trailSpacing > 0) {
            // Puffs are placed along this move from start at trailDistance, then one spacing less
            // each time. Example: trailDistance -0.5, spacing 1 and a move of 0.5 give 0, so no
            // puff; a further move of 0.5 gives 0.5, one puff half a unit along, leaving -0.5.
            const float distance = Length(step);
            const braxVector along = Normalize(step);
            p.trailDistance += distance;
            while (p.trailDistance > 0) {
                const braxVector at(start.x + along.x * p.trailDistance, start.y + along.y * p.trailDistance,
                                    start.z + along.z * p.trailDistance, 1);
                QueueSpawn(_TrailPuff(at, p.trailTextureIndex));
                p.trailDistance -= p.trailSpacing;
            }
        }
    }
}

void ParticleManager::_MakeBatches(Graphics* graphics)
{
    batches.clear();
    pointSprites = (graphics->GetCapabilities() & CAPABILITY_POINTSPRITES) != 0;
    for (const std::unique_ptr<Texture>& texture : textures) {
        ParticleBatch batch;
        batch.texture = texture.get();
        if (pointSprites) {
            batch.vertexBuffer.reset(graphics->CreateBuffer(spriteVertexLayout, SPRITE_VERTEX_BYTES, MAX_BATCHED, true));
        } else {
            batch.vertexBuffer.reset(graphics->CreateBuffer(quadVertexLayout, QUAD_VERTEX_BYTES, 4 * MAX_BATCHED, true));
            batch.indexBuffer.reset(graphics->CreateIndexBuffer(INDEX_32, 6 * MAX_BATCHED, true));
            if (batch.indexBuffer) {
                if (auto* indices = static_cast<uint32_t*>(batch.indexBuffer->Lock())) {
                    // Quad indices never change, so they are written once when the buffer is made,
                    // while the vertices are rewritten every frame.
                    FillQuadIndices(indices, MAX_BATCHED);
                    batch.indexBuffer->Unlock();
                }
            }
        }
        batches.push_back(std::move(batch));
    }
}

void ParticleManager::BuildBatches(Graphics* graphics, float viewX, float, float viewZ)
{
    if (!graphics)
        return;
    // A texture added after the batches were made changes the count, and all batches are rebuilt.
    if (batches.size() != textures.size())
        _MakeBatches(graphics);
    // Only x and z of the view are used, so quads turn about the vertical axis only.
    const braxVector right = HorizontalRight(braxVector(viewX, 0, viewZ, 1));

    for (ParticleBatch& batch : batches) {
        batch.count = 0;
        float* out = nullptr;
        // Each batch scans the whole pool for its texture; past MAX_BATCHED particles of one
        // texture, the rest are not drawn this frame.
        for (const Particle& p : particles) {
            if (!p.alive || p.texture != batch.texture)
                continue;
            if (batch.count == MAX_BATCHED)
                break;
            // The buffer is locked only once a matching particle is found, so an empty batch
            // neither locks nor unlocks; a failed first lock leaves the count at 0.
            if (!out) {
                out = batch.vertexBuffer ? static_cast<float*>(batch.vertexBuffer->Lock()) : nullptr;
                if (!out)
                    break;
            }
            if (pointSprites) {
                float* v = out + 12 * batch.count;
                const float vertex[12] = {p.position.x, p.position.y, p.position.z, p.position.w,
                                          p.size.x, p.size.y, p.size.z, p.size.w,
                                          p.textureMin.x, p.textureMin.y, p.textureMax.x, p.textureMax.y};
                std::copy(vertex, vertex + 12, v);
            } else {
                const float hw = p.size.x / 2;
                const float hh = p.size.y / 2;
                const float rx = right.x * hw;
                const float rz = right.z * hw;
                const braxVector& c = p.position;
                auto* q = reinterpret_cast<QuadVertex*>(out) + 4 * batch.count;
                q[0] = QuadVertex{c.x + rx, c.y + hh, c.z + rz, 1, p.textureMin.x, p.textureMin.y, 0, 0};
                q[1] = QuadVertex{c.x + rx, c.y - hh, c.z + rz, 1, p.textureMin.x, p.textureMax.y, 0, 0};
                q[2] = QuadVertex{c.x - rx, c.y - hh, c.z - rz, 1, p.textureMax.x, p.textureMax.y, 0, 0};
                q[3] = QuadVertex{c.x - rx, c.y + hh, c.z - rz, 1, p.textureMax.x, p.textureMin.y, 0, 0};
            }
            ++batch.count;
        }
        if (out)
            batch.vertexBuffer->Unlock();
    }
}

void ParticleManager::Draw(Graphics* graphics)
{
    // Clears the model matrix, buffers and both texture units before and after, so no other
    // drawing inherits the particles' state and the particles inherit none of theirs.
    auto unbind = [graphics]() {
        graphics->SetModelMatrix(Matrix4());
        graphics->SetBuffer(nullptr);
        graphics->SetIndexBuffer(nullptr);
        graphics->SetTexture(TEXTURE_2D, 0, nullptr);
        graphics->SetTexture(TEXTURE_2D, 1, nullptr);
    };
    unbind();
    for (ParticleBatch& batch : batches) {
        if (batch.count <= 0)
            continue;
        graphics->SetBuffer(batch.vertexBuffer.get());
        graphics->SetTexture(TEXTURE_2D, 0, batch.texture);
        if (batch.indexBuffer) {
            graphics->SetIndexBuffer(batch.indexBuffer.get());
            // Two triangles per quad.
            graphics->Draw(POLYGON_TRIANGLES, 0, batch.count * 2);
        } else {
            graphics->Draw(POLYGON_POINTSPRITES, 0, batch.count);
        }
    }
    unbind();
}

} // namespace braxGame

/*
 * Keeps the actor types read from the definitions file, the live actors spawned from them or as
 * the player, and a sprite batch per picture. LoadNpcFile fills types and spriteSheets and creates
 * their buffers. SpawnActor copies a type, gives it a collision body and dialog pages, and maps
 * its body id to its list index in idMap. Each frame, Update resets the batches, wakes dormant
 * actors the camera can see, runs target search and UpdateAI, and writes every drawn actor's quad
 * into its sheet's vertex buffer, unlocking them all at the end. Draw then issues one draw per
 * sheet plus the speech markers, using the counts Update left. OnParticleEvent turns actors toward
 * a damaging shot and applies its damage.
 */
#include "game/world/ActorManager.h"
#include "engine/BinaryReader.h"
#include "engine/ContentFile.h"
#include "engine/Helpers.h"
#include "engine/Log.h"
#include "engine/graphics/Quads.h"
#include "game/world/ActorDefinitions.h"
#include "game/world/ActorFormat.h"
#include "game/world/Collision.h"
#include "game/world/DialogText.h"
#include "game/world/Scene.h"
#include "game/world/SceneInteractionDelegate.h"

#include <cfloat>
#include <cmath>

namespace braxGame {

namespace {

// Byte stride of one QuadVertex, passed to CreateBuffer along with four vertices per sprite.
const int VERTEX_BYTES = 32;

// The angle of (x, z) in [0, 2 pi).
float _Angle(float x, float z)
{
    // atan2 gives (-pi, pi], and negatives are shifted up a full turn: heading x 0, z -1 gives -pi
    // / 2, stored as 3 pi / 2.
    const float a = std::atan2(z, x);
    return a < 0 ? a + 2 * PI : a;
}

// Writes an upright quad standing on bottom, spread half to each side along right. The +right
// corners take uA and the -right corners take uB, so swapping uA and uB mirrors the picture.
void _WriteQuad(QuadVertex* q, braxVector bottom, braxVector right, float half, float height, float uA, float uB,
                float vTop, float vBottom)
{
    const float rx = right.x * half;
    const float rz = right.z * half;
    q[0] = QuadVertex{bottom.x + rx, bottom.y + height, bottom.z + rz, 1, uA, vTop, 0, 0};
    q[1] = QuadVertex{bottom.x + rx, bottom.y, bottom.z + rz, 1, uA, vBottom, 0, 0};
    q[2] = QuadVertex{bottom.x - rx, bottom.y, bottom.z - rz, 1, uB, vBottom, 0, 0};
    q[3] = QuadVertex{bottom.x - rx, bottom.y + height, bottom.z - rz, 1, uB, vTop, 0, 0};
}

} // namespace

ActorManager::ActorManager(Scene* scene_) : scene(scene_) {}

ActorManager::~ActorManager() = default;

bool ActorManager::LoadNpcFile(Graphics* graphics, SoundPlayer* sounds, const std::string& fileName)
{
    const std::string path = FixPath(fileName);
    std::vector<uint8_t> bytes;
    if (!LoadContentFile(path, NPC_FILE_MAGIC, "NPC", bytes))
        return false;
    BinaryReader in(bytes);
    // The header that LoadContentFile checked is skipped, and the entry count follows it.
    in.Skip(CONTENT_HEADER_BYTES);
    const int32_t count = in.I32();
    // A file that ends early keeps the entries read whole, and is reported as the damaged file it is.
    for (int32_t i = 0; i < count && in.Ok(); ++i) {
        Actor type;
        ActorTypeSheet sheet;
        // A failed entry ends the loop, and the entries read before it stay in types.
        if (!ReadActorType(in, graphics, sounds, type, sheet))
            break;
        // The picture moves into spriteSheets and the type keeps its index. A type without a sheet
        // keeps spriteSheet at -1 and is never batched.
        if (sheet.present)
            type.spriteSheet = _AddSpriteSheet(std::move(sheet.picture));
        _AddActorType(type);
    }
    // Buffers are created even when the file ended early, so the types already kept can still be
    // drawn. The marker batch gets its buffers here too.
    for (SpriteSheet& sheet : spriteSheets)
        _CreateSpriteBuffers(graphics, sheet);
    _CreateSpriteBuffers(graphics, marker);
    if (!in.Ok()) {
        Log("Invalid NPC file: \"" + path + "\"");
        return false;
    }
    return true;
}

// Returns the new sheet's index in spriteSheets, the value stored in Actor::spriteSheet.
int ActorManager::_AddSpriteSheet(std::unique_ptr<Texture> texture)
{
    SpriteSheet sheet;
    sheet.texture = std::move(texture);
    spriteSheets.push_back(std::move(sheet));
    return static_cast<int>(spriteSheets.size()) - 1;
}

// Every template starts dormant with a view cone of 0.3. Each spawned copy therefore waits for
// _Wake before it acts.
int ActorManager::_AddActorType(Actor type)
{
    type.active = true;
    type.state = type.nextState = STATE_DORMANT;
    type.stateTimer = 10;
    type.thinkTimer = 1;
    type.frame = 0;
    type.viewDirection = 0;
    type.viewCone = 0.3f;
    types.push_back(type);
    return static_cast<int>(types.size()) - 1;
}

void ActorManager::_CreateSpriteBuffers(Graphics* graphics, SpriteSheet& sheet)
{
    // The batch is emptied on every call. A sheet that already has a vertex buffer, or a call with
    // no graphics device, gets no new buffers, so a second call keeps the first pair.
    sheet.count = 0;
    sheet.locked = nullptr;
    if (!graphics || sheet.vertexBuffer)
        return;
    // Makes room for MAX_SPRITES quads at four vertices and six indices (two triangles) each. The
    // index pattern is written once here and never changes.
    sheet.vertexBuffer.reset(graphics->CreateBuffer(quadVertexLayout, VERTEX_BYTES, 4 * MAX_SPRITES, true));
    sheet.indexBuffer.reset(graphics->CreateIndexBuffer(INDEX_32, 6 * MAX_SPRITES, true));
    if (sheet.indexBuffer) {
        if (auto* indices = static_cast<uint32_t*>(sheet.indexBuffer->Lock())) {
            FillQuadIndices(indices, MAX_SPRITES);
            sheet.indexBuffer->Unlock();
        }
    }
}

// The player's body is centred on the position as given, while SpawnActor raises its bodies by
// half the height. Health is always reset to 100, and the view cone is set to 0.6.
int ActorManager::SpawnPlayer(Actor actor, Collision* collision)
{
    if (collision) {
        const braxVector half(actor.size.x / 4, actor.size.y / 2, actor.size.x / 4, 1);
        actor.id = collision->AddEntity(actor.position, half, "entity");
        actor.entity = collision->GetEntity(actor.id);
    }
    actor.active = true;
    actor.state = actor.nextState = STATE_DORMANT;
    actor.stateTimer = 10;
    actor.thinkTimer = 1;
    actor.frame = 0;
    actor.viewDirection = 0;
    actor.health = actor.maximumHealth = 100;
    actor.viewCone = 0.6f;
    actor.manager = this;
    actors.push_back(actor);
    const int index = static_cast<int>(actors.size()) - 1;
    idMap[actor.id] = index;
    return index;
}

int ActorManager::SpawnActor(int typeIndex, Collision* collision, braxVector position, braxVector heading,
                             const std::string& dialogText)
{
    if (typeIndex < 0 || typeIndex >= static_cast<int>(types.size()))
        return -1;
    // A copy of the template, so the spawned actor shares no fields with types. It keeps the
    // type's Sound pointers, which belong to the sound player.
    Actor actor = types[static_cast<size_t>(typeIndex)];
    actor.typeIndex = typeIndex;
    actor.position = position;
    actor.heading = heading;
    actor.dialogText = dialogText;
    actor.manager = this;
    if (collision) {
        // The body is centred half the actor's height above its feet position.
        const braxVector centre(position.x, position.y + actor.size.y / 2, position.z, 1);
        const braxVector half(actor.size.x / 2, actor.size.y, actor.size.x / 2, 1);
        actor.id = collision->AddEntity(centre, half, "entity");
        actor.entity = collision->GetEntity(actor.id);
        // It stays put until it is first seen.
        if (actor.entity)
            actor.entity->movable = false;
    }
    // Dialog is wrapped and cut into pages once, at spawn, so later edits of dialogText do not
    // re-page it.
    const DialogPages pages = CutDialogPages(WrapDialogText(dialogText));
    actor.dialogPages = pages.pages;
    actor.pageEvents = pages.events;
    actors.push_back(actor);
    const int index = static_cast<int>(actors.size()) - 1;
    // Without a collision world the id stays -1, and any later actor with id -1 takes over that
    // key.
    idMap[actor.id] = index;
    return index;
}

Actor* ActorManager::FindActor(int id)
{
    const auto found = idMap.find(id);
    // The key is a collision body id, not a list index; GetActor then bounds-checks the index the
    // map holds.
    return found == idMap.end() ? nullptr : GetActor(found->second);
}

Actor* ActorManager::GetActor(int index)
{
    if (index < 0 || index >= static_cast<int>(actors.size()))
        return nullptr;
    return &actors[static_cast<size_t>(index)];
}

int ActorManager::FindDialogActor(braxVector playerPosition, float facingX, float facingY, float facingZ)
{
    // With no player actor (playerIndex -1 or out of range), the team filter is skipped and any
    // actor with dialog qualifies.
    const Actor* player = GetActor(playerIndex);
    for (size_t i = 0; i < actors.size(); ++i) {
        Actor& actor = actors[i];
        if (!actor.active || !actor.thinking || actor.dialogText.empty())
            continue;
        if (player && actor.team != -1 && actor.team != player->team)
            continue;
        const braxVector d(actor.position.x - playerPosition.x, 0, actor.position.z - playerPosition.z, 1);
        const float distance = Length(d);
        // Only actors within half their height plus 2, measured horizontally, qualify. The negated
        // test also rejects distance 0 (and NaN), which keeps the division below off zero.
        if (!(distance > 0) || distance >= actor.size.y / 2 + 2)
            continue;
        // The facing vector must point at the actor within a cosine of 0.8, about 37 degrees. The
        // first such actor in list order wins, not the nearest, and it is turned to face the
        // player.
        if ((facingX * d.x + facingY * d.y + facingZ * d.z) / distance >= 0.8f) {
            actor.heading = braxVector(-d.x / distance, 0, -d.z / distance, 1);
            return static_cast<int>(i);
        }
    }
    return -1;
}

void ActorManager::Update(float dt, SceneInteractionDelegate* weapons)
{
    // Every batch restarts each frame. locked is cleared because the previous Update unlocked
    // every buffer it had locked.
    for (SpriteSheet& sheet : spriteSheets) {
        sheet.count = 0;
        sheet.locked = nullptr;
    }
    marker.count = 0;
    clock += dt;
    const braxVector camera = scene ? scene->cameraPosition : braxVector(0, 0, 0, 1);
    const braxVector view = scene ? scene->cameraDirection : braxVector(0, 0, 1, 1);
    // Without a scene, the camera sits at the origin looking down +z. A null camera leaf makes
    // _Wake skip its visibility test.
    const VisNode* cameraLeaf = scene ? scene->GetVisibilityRoot().FindLeaf(camera) : nullptr;
    const braxVector right = HorizontalRight(view);

    for (size_t i = 0; i < actors.size(); ++i) {
        Actor& actor = actors[i];
        // isPlayer is recomputed for every actor each frame, so a change of playerIndex takes
        // effect at the next Update.
        actor.isPlayer = static_cast<int>(i) == playerIndex;
        if (!actor.active) {
            // An inactive actor's body is switched off, so collision neither moves it nor traces
            // against it. The actor is then skipped entirely and not drawn.
            if (actor.entity && actor.entity->active)
                actor.entity->active = false;
            continue;
        }
        if (actor.hurtTimer > 0)
            actor.hurtTimer -= dt;

        if (actor.thinking) {
            // Waking runs before UpdateAI, so the idle request it makes is applied in the same
            // frame.
            _Wake(actor, cameraLeaf);
            if (actor.searching && actor.state != STATE_DEAD && actor.state != STATE_DORMANT)
                _SearchTarget(actor);
            actor.UpdateAI(weapons, dt);
            // While the actor is dead, the corpse sound plays once each time the camera comes
            // within the actor's width of the body's middle. Leaving clears atCorpse, which
            // re-arms the sound.
            if (actor.state == STATE_DEAD) {
                const braxVector middle(actor.position.x - camera.x, actor.position.y + actor.size.y / 2 - camera.y,
                                        actor.position.z - camera.z, 1);
                if (Length(middle) < actor.size.x) {
                    if (!actor.atCorpse && weapons)
                        weapons->PlayCorpseSound();
                    actor.atCorpse = true;
                } else {
                    actor.atCorpse = false;
                }
            }
        }
        // hurt is cleared once it is reported, so each raised flag gives exactly one OnActorHurt
        // call with the attacker the actor holds, which may be null.
        if (actor.hurt) {
            actor.hurt = false;
            if (weapons)
                weapons->OnActorHurt(&actor, actor.attacker);
        }
        if (actor.drawn)
            _BatchActor(actor, view, right);
    }
    // Every vertex buffer that _BatchActorSprite locked this frame is unlocked here, before Draw
    // binds it.
    for (SpriteSheet& sheet : spriteSheets) {
        if (sheet.locked) {
            sheet.vertexBuffer->Unlock();
            sheet.locked = nullptr;
        }
    }
}

void ActorManager::_Wake(Actor& actor, const VisNode* cameraLeaf)
{
    // Only dormant actors wake, and only with a scene present. The camera's leaf must see the
    // actor's feet position.
    if (actor.state != STATE_DORMANT || !scene)
        return;
    if (cameraLeaf && !scene->GetVisibilityRoot().IsPointVisibleFrom(cameraLeaf, actor.position))
        return;
    // A request already pending is not overwritten, but the body is made movable either way.
    if (actor.nextState == STATE_DORMANT)
        actor.nextState = STATE_IDLE;
    if (actor.entity)
        actor.entity->movable = true;
}

void ActorManager::_SearchTarget(Actor& actor)
{
    // A backing-off actor keeps its target and distance, so only a closer actor replaces it. Every
    // other state forgets its target and searches afresh.
    if (actor.state != STATE_BACKING_OFF) {
        actor.target = nullptr;
        actor.targetDistance = FLT_MAX;
    }
    const braxVector eye(actor.position.x, actor.position.y + actor.size.y / 2, actor.position.z, 1);
    for (Actor& other : actors) {
        // Inactive, dead and same-team actors are never targets. Neutral actors (team -1) neither
        // target nor get targeted.
        if (&other == &actor || !other.active || other.health <= 0 || other.team == actor.team)
            continue;
        if (actor.team == -1 || other.team == -1)
            continue;
        const braxVector otherEye(other.position.x, other.position.y + other.size.y / 2, other.position.z, 1);
        const braxVector d = Subtract(otherEye, eye);
        const float eyeDistance = Length(d);
        // Bodies this close notice each other whatever they face; farther ones must be seen.
        const float reach = actor.size.x + other.size.x + 1;
        // For example, widths 1 and 1 give reach 3, so a body 1.5 or more away on x or z must be
        // in the view cone and in clear sight.
        const bool apart = reach <= std::fabs(2 * d.x) || reach <= std::fabs(2 * d.z);
        if (apart) {
            // eyeDistance is above zero here, because apart needs a nonzero x or z gap. facing is
            // the dot product of heading with the unit direction to the other's eye.
            const float facing = Dot(actor.heading, d) / eyeDistance;
            if (!(facing >= actor.viewCone))
                continue;
            // TestSegment is true only when no level triangle crosses the eye-to-eye segment, so
            // other bodies never block sight.
            if (!scene || !scene->GetCollision().TestSegment(eye, d))
                continue;
        }
        // The nearest candidate is chosen by feet distance, although sight was tested between eye
        // positions.
        const float distance = Length(Subtract(other.position, actor.position));
        if (distance < actor.targetDistance) {
            actor.targetDistance = distance;
            actor.target = &other;
        }
    }
    // A found target starts a chase only when no other state change is pending. Backing-off and
    // attacking actors keep both their state and their targetPoint.
    if (actor.target && actor.state != STATE_BACKING_OFF && actor.state != STATE_ATTACKING) {
        actor.targetPoint = actor.target->position;
        if (actor.nextState == actor.state)
            actor.nextState = STATE_CHASING;
    }
}

void ActorManager::_BatchActor(Actor& actor, braxVector view, braxVector right)
{
    // a is the heading's angle measured from the camera's view direction, brought into [0, 2 pi).
    float a = _Angle(actor.heading.x, actor.heading.z) - _Angle(view.x, view.z);
    if (a < 0)
        a += 2 * PI;
    // Quarter turns are rounded to the nearest whole, giving 0 to 4. For example, a = 3 pi / 4
    // gives 1.5, which rounds to 2.
    actor.viewDirection = static_cast<int>(std::lround(2 * a / PI));
    if (actor.spriteSheet >= 0 && actor.spriteSheet < static_cast<int>(spriteSheets.size()))
        _BatchActorSprite(spriteSheets[static_cast<size_t>(actor.spriteSheet)], actor.state, actor.frame,
                          actor.viewDirection, actor.position, actor.size, right);

    // The speech marker shows only on actors with dialog that pass the same team rule
    // FindDialogActor uses.
    const Actor* player = GetActor(playerIndex);
    if (actor.dialogText.empty() || (player && actor.team != -1 && actor.team != player->team))
        return;
    if (marker.count >= MAX_SPRITES || !marker.vertexBuffer)
        return;
    // The marker buffer is locked and unlocked for each quad, whereas sprite sheets stay locked
    // for the whole frame.
    auto* quads = static_cast<QuadVertex*>(marker.vertexBuffer->Lock());
    if (!quads)
        return;
    // Two frames of a blink, one per half second.
    const float u = clock - std::floor(clock) >= 0.5f ? 0.5f : 0.0f;
    // The marker is half a unit wide and half a unit tall, standing on top of the actor's head.
    const braxVector base(actor.position.x, actor.position.y + actor.size.y, actor.position.z, 1);
    _WriteQuad(quads + 4 * marker.count, base, right, 0.25f, 0.5f, u, u + 0.5f, 0, 1);
    marker.vertexBuffer->Unlock();
    ++marker.count;
}

void ActorManager::_BatchActorSprite(SpriteSheet& sheet, int state, int frame, int direction, braxVector position,
                                     braxVector size, braxVector right)
{
    if (sheet.count >= MAX_SPRITES || !sheet.vertexBuffer)
        return;
    // The sheet holds the back, one side and the front; the other side is the first mirrored.
    bool mirrored = direction == 3 || direction == 4;
    // Directions 3 and 4 reuse columns 1 and 0 mirrored; direction 3, for example, draws column 1
    // with its u range swapped.
    int column = mirrored ? 4 - direction : direction;
    float v = 0;
    // Idle, dormant and searching use the top row. Moving states pick a row from the frame: frames
    // 0, 1, 2 and 3 give v 0, 0.5, 0 and 0.25. Death always uses column 3, and any other state
    // shows column 0 unmirrored.
    if (state <= STATE_SEARCHING) {
        v = 0;
    } else if (state <= STATE_BACKING_OFF) {
        v = frame % 2 == 0 ? 0.0f : (frame == 1 ? 0.5f : 0.25f);
    } else if (state == STATE_ATTACKING) {
        v = 0.75f * static_cast<float>(frame);
    } else if (state == STATE_DEAD) {
        column = 3;
        v = 0.25f * static_cast<float>(frame);
    } else {
        column = 0;
        mirrored = false;
    }
    float uA = static_cast<float>(column) * 0.25f;
    float uB = uA + 0.25f;
    if (mirrored)
        std::swap(uA, uB);
    // The buffer is locked at the sheet's first sprite of the frame and stays locked until the end
    // of Update. A failed lock drops the sprite without counting it.
    if (!sheet.locked) {
        sheet.locked = static_cast<float*>(sheet.vertexBuffer->Lock());
        if (!sheet.locked)
            return;
    }
    // Each sprite is a quad as wide and as tall as the actor, standing on its feet, and covering a
    // quarter-cell v range.
    _WriteQuad(reinterpret_cast<QuadVertex*>(sheet.locked) + 4 * sheet.count, position, right, size.x / 2, size.y, uA,
               uB, v, v + 0.25f);
    ++sheet.count;
}

void ActorManager::_DrawSpriteBatch(Graphics* graphics, SpriteSheet& sheet)
{
    // Empty sheets issue no draw. Each sprite is two triangles, hence count * 2.
    if (sheet.count <= 0)
        return;
    // The quads already hold world positions, so a default Matrix4 is set as the model matrix.
    graphics->SetModelMatrix(Matrix4());
    graphics->SetBuffer(sheet.vertexBuffer.get());
    graphics->SetIndexBuffer(sheet.indexBuffer.get());
    graphics->SetTexture(TEXTURE_2D, 0, sheet.texture.get());
    graphics->Draw(POLYGON_TRIANGLES, 0, sheet.count * 2);
    // The bindings are cleared afterwards, so later drawing does not pick up this sheet's buffers
    // or texture.
    graphics->SetBuffer(nullptr);
    graphics->SetIndexBuffer(nullptr);
    graphics->SetTexture(TEXTURE_2D, 0, nullptr);
}

void ActorManager::Draw(Graphics* graphics)
{
    for (SpriteSheet& sheet : spriteSheets)
        _DrawSpriteBatch(graphics, sheet);
    if (marker.count > 0) {
        graphics->SetBuffer(marker.vertexBuffer.get());
        graphics->SetIndexBuffer(marker.indexBuffer.get());
        graphics->SetTexture(TEXTURE_2D, 0, markerTexture);
        graphics->Draw(POLYGON_TRIANGLES, 0, marker.count * 2);
        graphics->SetBuffer(nullptr);
        graphics->SetIndexBuffer(nullptr);
        graphics->SetTexture(TEXTURE_2D, 0, nullptr);
    }
}

void ActorManager::DrawDialogFace(Graphics* graphics, Actor* actor, float x, float y, float width, float height,
                                  bool talking)
{
    // An actor without a valid sprite sheet shows no face.
    if (!actor || actor->spriteSheet < 0 || actor->spriteSheet >= static_cast<int>(spriteSheets.size()))
        return;
    // The faces sit in the sheet's bottom-right quarter: calm and angry, mouth shut and open.
    const float u = emotion % 2 == 0 ? 0.75f : 0.875f;
    float v = 0.5f;
    if (emotion == 2 || emotion == 3)
        v += 0.125f;
    // While talking, the mouth is open in the second half of every quarter second of talkClock.
    // For example, talkClock 0.2 gives 0.8, which is past 0.5, so the open row a quarter lower is
    // shown.
    if (talking && talkClock * 4 - std::floor(talkClock * 4) > 0.5f)
        v += 0.25f;
    graphics->DrawRect(spriteSheets[static_cast<size_t>(actor->spriteSheet)].texture.get(), x, y, width, height, u,
                       u + 0.125f, v, v + 0.125f);
}

void ActorManager::OnParticleEvent(ParticleEvent event)
{
    // Non-damaging particles neither alert actors nor hurt anyone.
    const Particle* particle = event.particle;
    if (!particle || !particle->damaging)
        return;
    Actor* owner = FindActor(particle->ownerId);
    // Actors turn toward the shooter when it is a known actor, and otherwise toward the hit point.
    const braxVector centre = owner ? owner->position : event.hit.point;
    for (Actor& actor : actors)
        actor.TurnTowards(centre);
    // An entityId of -1 means a level hit. A body id missing from idMap belongs to no actor and
    // deals no damage.
    if (event.hit.entityId != -1) {
        if (Actor* victim = FindActor(event.hit.entityId))
            victim->TakeDamage(owner, particle->damage);
    }
}

} // namespace braxGame

/*
 * Runs an actor's per-frame AI as a state machine. UpdateAI copies the position from the physics
 * entity, handles death, then runs the current state's behaviour; behaviours and the outside
 * callers TakeDamage and TurnTowards change state only by queueing nextState. After the timers
 * tick, a queued state is entered, with its timers and sounds, and becomes state. Projectiles,
 * gibs and attack range come through the SceneInteractionDelegate, and the delegate may be null.
 */
#include "game/world/Actor.h"
#include "game/world/ActorManager.h"
#include "game/world/Collision.h"
#include "game/world/SceneInteractionDelegate.h"
#include "sound/Sound.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace braxGame {

namespace {

// The hearing radius used for the death, reposition and attack sounds.
const float SOUND_RADIUS = 100.0f;

} // namespace

// Only the first request since the last commit counts: while nextState already differs from state,
// later requests are ignored until UpdateAI commits the change.
void Actor::_Request(int requested)
{
    if (nextState == state)
        nextState = requested;
}

void Actor::_PlaySound(Sound* sound, braxVector at, float radius)
{
    if (sound)
        sound->Play(at, radius, false, true);
}

void Actor::UpdateAI(SceneInteractionDelegate* weapons, float dt)
{
    if (!active)
        return;
    if (entity)
        position = braxVector(entity->position.x, entity->position.y - size.y / 2, entity->position.z, 1);

    if (health < 1) {
        // Death sets nextState directly instead of calling _Request, so it overrides any request
        // already queued.
        nextState = STATE_DEAD;
        if (entity)
            entity->active = false;
        hurtTimer = 0;
        // Gibs spawn only on the frame of dying, while state is not yet STATE_DEAD.
        if (state != STATE_DEAD && weapons)
            weapons->SpawnGibs(this);
    }
    // When painPauses is set and hurtTimer is positive, everything below is skipped, including
    // committing a queued state.
    if (painPauses && hurtTimer > 0)
        return;

    // Without a delegate the previous range is kept.
    attackRange = weapons ? weapons->GetProjectileRange(projectileIndex) : attackRange;
    if (state == STATE_STEPPING || state == STATE_BACKING_OFF) {
        blocked = entity && entity->hitWall;
        // While moving, the direction opposite the heading is kept for _EnterReposition to back
        // away along.
        backOffDirection = braxVector(-heading.x, -heading.y, -heading.z, 1);
    } else {
        blocked = false;
    }

    // A behaviour runs only when no change is queued, so a state queued by TakeDamage is entered
    // before any behaviour runs.
    if (nextState == state) {
        switch (state) {
        case STATE_IDLE:
        case STATE_SEARCHING:
            // Example: idle frames swap 0 and 1 once per second as stateTimer falls, while moving
            // states cycle four frames at five per second.
            frame = static_cast<int>(stateTimer) % 2;
            _Wander();
            break;
        case STATE_STEPPING:
        case STATE_WALKING:
            frame = static_cast<int>(stateTimer * 5) % 4;
            _MoveToTarget(dt);
            break;
        case STATE_CHASING:
            frame = static_cast<int>(stateTimer * 5) % 4;
            _Chase(dt);
            break;
        case STATE_BACKING_OFF:
            frame = static_cast<int>(stateTimer * 5) % 4;
            _Reposition(dt);
            break;
        case STATE_ATTACKING:
            frame = attackTimer < 0.1f ? 1 : 0;
            _Attack(weapons, dt);
            break;
        case STATE_DEAD:
            // The dying frame 1 shows while stateTimer is positive, which is 0.25 s for a fresh
            // death and never for a restored one.
            frame = stateTimer > 0 ? 1 : 0;
            break;
        default:
            break;
        }
    }

    stateTimer -= dt;
    thinkTimer -= dt;
    // searching is true only on the frame thinkTimer runs out, after which thinkTimer is reset to
    // RandomUnit plus 0.5.
    searching = thinkTimer < 0 && state != STATE_DEAD && state != STATE_DORMANT;
    if (thinkTimer < 0)
        thinkTimer = RandomUnit(randomSource) + 0.5f;

    if (nextState != state) {
        if (entity) {
            // The body is stopped on every state change, so each new state starts at rest.
            entity->velocity = braxVector(0, 0, 0, 1);
            // Being seen is not the only way out of the dormant state: a hit is another.
            if (state == STATE_DORMANT)
                entity->movable = true;
        }
        switch (nextState) {
        case STATE_IDLE:
        case STATE_DORMANT:
        case STATE_SEARCHING:
            _EnterIdle();
            break;
        case STATE_STEPPING:
        case STATE_WALKING:
        case STATE_CHASING:
            // Example: randomSource() % 3 + 2 gives 2, 3 or 4 seconds for the move.
            stateTimer = static_cast<float>(randomSource() % 3 + 2);
            break;
        case STATE_BACKING_OFF:
            _EnterReposition();
            break;
        case STATE_ATTACKING:
            // Example with attackInterval 0.9: coming from chasing or backing off, the first shot
            // waits 0.3 s and stateTimer = max(1, 0.3 * 3 + 0.1) = 1.0; from any other state
            // attackTimer is 0.9 and stateTimer is 2.8.
            attackTimer = state == STATE_CHASING || state == STATE_BACKING_OFF ? attackInterval / 3 : attackInterval;
            stateTimer = std::max(1.0f, attackTimer * 3 + 0.1f);
            break;
        case STATE_DEAD:
            // A restored dead actor gets no dying frame and no death sound.
            stateTimer = restoredDead ? 0.0f : 0.25f;
            if (!restoredDead)
                _PlaySound(deathSound, braxVector(position.x, position.y + size.y, position.z, 1), SOUND_RADIUS);
            break;
        default:
            break;
        }
        previousState = state;
        state = nextState;
    }

    lastPosition = position;
    // A NaN in any heading component brings back the last heading that had none, so a bad
    // direction lasts no longer than one frame.
    if (std::isnan(heading.x) || std::isnan(heading.y) || std::isnan(heading.z) || std::isnan(heading.w))
        heading = lastGoodHeading;
    else
        lastGoodHeading = heading;
}

void Actor::_EnterIdle()
{
    // state is still the state being left when this runs, so leaving SEARCHING pauses 0 or 1 s and
    // leaving anything else pauses 0 to 9 s.
    stateTimer = static_cast<float>(state == STATE_SEARCHING ? randomSource() % 2 : randomSource() % 10);
    // Example: r % 100 runs from 0 to 99, so the radius runs from 50 to 99.5.
    const float radius = 50 + static_cast<float>(randomSource() % 100) / 100 * 50;
    _PlaySound(idleSound, braxVector(position.x, position.y + size.y, position.z, 1), radius);
}

void Actor::_EnterReposition()
{
    stateTimer = 2;
    const int r = randomSource();
    // The new goal is mostly twice the back-off direction, with random jitter added.
    const float dx = RandomUnit(randomSource) + 2 * backOffDirection.x;
    const float dz = RandomUnit(randomSource) + 2 * backOffDirection.z;
    braxVector d(dx, 2 * backOffDirection.y, dz, 1);
    const float length = Length(d);
    if (length > 0.001f) {
        // Example: the wanted distance runs from 2 to 3.98 plus size.x.
        const float wanted = static_cast<float>(r % 100) / 100 * 2 + 2 + size.x;
        d = Scale(Divide(d, length), wanted);
    } else {
        // If the direction has almost no length, the goal is one unit straight up.
        d = braxVector(0, 1, 0, 1);
    }
    targetPoint = Add(position, d);
    attackTimer = attackInterval;
    if (repositionSound && randomSource() % 100 < 30)
        _PlaySound(repositionSound, braxVector(position.x, position.y + size.y, position.z, 1), SOUND_RADIUS);
    // The direction is cleared here and set again while stepping or backing off.
    backOffDirection = braxVector(0, 0, 0, 1);
}

void Actor::_Wander()
{
    // No new goal is chosen until the current state's timer runs out.
    if (stateTimer >= 0)
        return;
    stateTimer = 2;
    // Example: an idle actor steps 0.1 to 0.199 units, and a searching one walks 2 to 3.98.
    const float reach = state == STATE_IDLE ? 0.1f : 2.0f;
    const int r = randomSource();
    const float dx = RandomUnit(randomSource);
    const float dz = RandomUnit(randomSource);
    const float length = HorizontalLength(Point(dx, 0, dz));
    braxVector d(0, 0, 0, 1);
    if (length > 0.001f) {
        const float wanted = reach + static_cast<float>(r % 100) / 100 * reach;
        d = braxVector(dx / length * wanted, 0, dz / length * wanted, 1);
    }
    targetPoint = Add(position, d);
    _Request(state == STATE_IDLE ? STATE_STEPPING : STATE_WALKING);
}

// One step of walking: the body's horizontal velocity towards the goal, facing it.
void Actor::_MoveToward(braxVector goal, float)
{
    const float dx = goal.x - position.x;
    const float dz = goal.z - position.z;
    const float distance = HorizontalLength(Point(dx, 0, dz));
    if (entity) {
        // Only the horizontal velocity is set; velocity.y is left as it was.
        entity->velocity.x = dx / distance * speed;
        entity->velocity.z = dz / distance * speed;
    }
    heading = braxVector(dx / distance, 0, dz / distance, 1);
}

void Actor::_MoveToTarget(float dt)
{
    const float distance = HorizontalLength(Subtract(targetPoint, position));
    // Example with speed 4 and dt 0.05: the walk ends within 0.2 units of the goal, or sooner if
    // the timer expires, a wall is hit or speed is zero.
    if (distance > speed * dt && stateTimer > 0 && !blocked && speed > 0)
        _MoveToward(targetPoint, dt);
    else
        _Request(state == STATE_STEPPING ? STATE_IDLE : STATE_SEARCHING);
}

void Actor::_Chase(float dt)
{
    const braxVector goal = target ? target->position : targetPoint;
    const float distance = HorizontalLength(Subtract(goal, position));
    // The actor attacks once the next step would bring it within range, or when the chase time
    // runs out; _Attack sends it back to chasing if it is still out of reach.
    if (stateTimer <= 0 || distance < attackRange - speed * dt)
        _Request(STATE_ATTACKING);
    else if (distance > 0)
        _MoveToward(goal, dt);
    // This is checked after moving; if an attack was already requested this frame, the search
    // request is ignored, and _Attack with no target then moves on to walking.
    if (target && target->health < 1) {
        target = nullptr;
        targetPoint = position;
        _Request(STATE_SEARCHING);
    }
}

void Actor::_Reposition(float dt)
{
    const float distance = HorizontalLength(Subtract(targetPoint, position));
    // size.x is added as a margin, so backing off ends one body width before the goal.
    if (distance > speed * dt + size.x && stateTimer > 0 && !blocked && speed > 0) {
        _MoveToward(targetPoint, dt);
        return;
    }
    if (!target) {
        targetPoint = position;
        _Request(STATE_SEARCHING);
    } else {
        targetPoint = target->position;
        _Request(STATE_CHASING);
    }
}

void Actor::_Attack(SceneInteractionDelegate* weapons, float dt)
{
    if (stateTimer <= 0 && target) {
        // Example: a range of 5 or less chases again, and a longer range backs off to reposition
        // first.
        _Request(attackRange <= 5 ? STATE_CHASING : STATE_BACKING_OFF);
        return;
    }
    if (target) {
        const braxVector muzzle(position.x, position.y + 0.65f * size.y, position.z, 1);
        const braxVector aimAt(target->position.x, target->position.y + target->size.y / 2, target->position.z, 1);
        const braxVector d = Subtract(aimAt, muzzle);
        const float distance = Length(d);
        heading = Divide(d, distance);
        // The target counts as out of reach once it is more than half its width plus the attack
        // range from the muzzle.
        if (distance > target->size.x / 2 + attackRange) {
            attackTimer = attackInterval;
            _Request(STATE_CHASING);
        } else {
            if (attackTimer < 0) {
                attackTimer = attackInterval;
                const float ax = RandomUnit(randomSource);
                const float ay = RandomUnit(randomSource);
                const float az = RandomUnit(randomSource);
                // aimSpread scales the random offset added to each component before the aim is
                // normalised again.
                braxVector aim(heading.x + ax * aimSpread, heading.y + ay * aimSpread, heading.z + az * aimSpread, 1);
                const float length = Length(aim);
                aim = length > 0.001f ? Divide(aim, length) : Point(0, 1, 0);
                if (weapons)
                    weapons->CreateProjectile(projectileIndex, id, muzzle, aim, projectileValue);
                _PlaySound(attackSound, muzzle, SOUND_RADIUS);
            }
            attackTimer -= dt;
        }
        targetPoint = target->position;
        if (target->health < 1) {
            target = nullptr;
            targetPoint = position;
            _Request(STATE_SEARCHING);
        }
        return;
    }
    // With no target the actor forgets its target, resets targetDistance and walks.
    target = nullptr;
    targetDistance = FLT_MAX;
    _Request(STATE_WALKING);
}

void Actor::TakeDamage(Actor* from, int amount)
{
    // An actor on team -1 ignores all damage and does not react to it.
    if (team == -1)
        return;
    // The actor turns on a hostile attacker unless that attacker is already its target.
    if (from && from != target && from->team != team) {
        target = from;
        targetPoint = from->position;
        _Request(STATE_CHASING);
    }
    float multiplier = 1.0f;
    if (manager && manager->difficulty > 0)
        multiplier = isPlayer ? manager->difficulty : 1.0f / manager->difficulty;
    // Damage from a teammate is ignored, while damage with no source or from the actor itself
    // still applies.
    if ((!from || from == this || from->team != team) && !invulnerable)
        health = TruncateWithin(static_cast<float>(health) - static_cast<float>(amount) * multiplier, -HEALTH_LIMIT,
                                HEALTH_LIMIT);
    if (health < 1 && entity)
        entity->active = false;
    // The hurt flags and timer are set even when the damage was ignored, for example while
    // invulnerable.
    hurtTimer = 0.1f;
    hurt = true;
    hurtToggle = !hurtToggle;
    attacker = from;
}

void Actor::TurnTowards(braxVector point)
{
    // Only idle actors that are thinking turn towards a point.
    if (!thinking || state != STATE_IDLE)
        return;
    const float dx = point.x - position.x;
    const float dz = point.z - position.z;
    const float length = HorizontalLength(Point(dx, 0, dz));
    heading = braxVector(dx / length, 0, dz / length, 1);
    // If more than a second was left, the think delay is cut to between 0.5 and 0.995 s.
    if (thinkTimer > 1)
        thinkTimer = static_cast<float>(randomSource() % 100) / 100 * 0.5f + 0.5f;
}

} // namespace braxGame

// The player's look, movement and weapon choice during normal play.
#include "game/states/FPSGameTask.h"
#include "engine/Input.h"
#include "engine/KeyCodes.h"
#include "game/world/Scene.h"
#include "game/world/braxWeapon.h"

#include <algorithm>
#include <cmath>

using namespace braxGame;

namespace {

const float PITCH_LIMIT = 1.5700114f; // just under straight up or down

// Moves value towards goal by at most step; for angles more than half a turn apart the direction
// is judged with a full turn added to the smaller one.
float TurnTowards(float value, float goal, float step)
{
    const float distance = std::fabs(goal - value);
    if (step >= distance)
        return goal;
    float from = value, to = goal;
    // For angles more than half a turn apart, the turn goes through the wrap. With value 0.1 and
    // goal 6.2, from becomes 0.1 + 2π, about 6.38, which lies above to, so the result steps down
    // from 0.1.
    if (distance > PI) {
        if (to < from)
            to += 2 * PI;
        else
            from += 2 * PI;
    }
    return to > from ? value + step : value - step;
}

} // namespace

void FPSGameTask::_UpdateLook(float dt, Input* input)
{
    const braxVector start = angles;

    float mousePitch, mouseYaw;
    if (mouseSmooth) {
        // Each pixel of mouse motion turns the view by 1/250 radian. Vertical motion is negated,
        // so moving the mouse up raises the pitch.
        lookSamples[lookSampleIndex] = braxVector(input->mouseDY / -250.0f, input->mouseDX / 250.0f, 0, 1);
        mousePitch = lookSamples[lookSampleIndex].x;
        mouseYaw = lookSamples[lookSampleIndex].y;
        // The newest sample is counted twice, once above and once in the loop. Six terms are
        // summed and then multiplied by 1/6.
        for (const braxVector& sample : lookSamples) {
            mousePitch += sample.x;
            mouseYaw += sample.y;
        }
        mousePitch *= 0.16666667f;
        mouseYaw *= 0.16666667f;
        lookSampleIndex = (lookSampleIndex + 1) % 5;
    } else {
        mousePitch = input->rawMouseDY / -250.0f;
        mouseYaw = input->rawMouseDX / 250.0f;
    }

    const float stickX = input->gamepadAxes[2], stickY = input->gamepadAxes[3];
    // The boost grows by one per second while the right stick is pushed past 0.25 sideways, up to
    // 5. After two seconds of hard turning, stick yaw is three times faster.
    stickTurnBoost = std::fabs(stickX) > 0.25f ? std::min(stickTurnBoost + dt, 5.0f) : 1.0f;

    const float a = start.x + mouseYSensitivity * mousePitch;
    const float b = start.y + mouseXSensitivity * mouseYaw;
    // A full stick deflection turns 10 radians per second, scaled by the same sensitivities as the
    // mouse, so the invert setting applies to the stick too.
    const float c = a + stickY * (dt * 10) * mouseYSensitivity;
    const float e = b + (dt * 10) * stickX * mouseXSensitivity * stickTurnBoost;
    angles.x = c;
    angles.y = e;

    // Auto-aim works only with a connected gamepad. It pulls the view by half of this frame's
    // stick turning and never by mouse motion.
    if (autoAim && input->gamepadConnected) {
        const braxVector eye = Add(position, eyeOffset);
        // Only this frame's stick turning pulls the aim, by half of it.
        const float pitchStep = std::fabs(c - a) * 0.5f;
        const float yawStep = std::fabs(e - b) * 0.5f;
        braxVector view = PointFromAngles(braxVector(0, 0, 0, 1), c, e, 1);
        const float viewLength = Length(view);
        view = Divide(view, viewLength);

        ActorManager& actors = scene->GetActorManager();
        if (actors.ActorCount() == 0) {
            aimTarget = nullptr;
        } else {
            // Starting at 0.99 admits only actors within about 8 degrees of the view whose
            // collision segment test passes. The most centred of them wins.
            float best = 0.99f;
            Actor* candidate = nullptr;
            for (int i = 0; i < actors.ActorCount(); ++i) {
                Actor* actor = actors.GetActor(i);
                if (!actor->active || actor->health <= 0 || i == actors.playerIndex)
                    continue;
                const braxVector to(actor->position.x - eye.x, actor->position.y + actor->size.y / 2 - eye.y,
                                    actor->position.z - eye.z, 1);
                const float length = Length(to);
                if (length <= 0)
                    continue;
                const float facing = Dot(to, view) / length;
                if (facing > best && scene->GetCollision().TestSegment(eye, to)) {
                    best = facing;
                    candidate = actor;
                }
            }
            // A living target is kept even when another actor is more centred; it is dropped only
            // when no candidate is found.
            if (!candidate)
                aimTarget = nullptr;
            else if (!aimTarget || aimTarget->health <= 0)
                aimTarget = candidate;
        }

        if (aimTarget) {
            const braxVector to(aimTarget->position.x - eye.x, aimTarget->position.y + aimTarget->size.y / 2 - eye.y,
                                aimTarget->position.z - eye.z, 1);
            const float length = Length(to);
            if (length > 0) {
                // atan2(z, x) matches the forward (cos yaw, sin yaw), and the loops bring the yaw
                // into [0, 2π) for TurnTowards.
                float targetYaw = std::atan2(to.z / length, to.x / length);
                while (targetYaw < 0)
                    targetYaw += 2 * PI;
                while (targetYaw >= 2 * PI)
                    targetYaw -= 2 * PI;
                // Clamping keeps asin's argument within [-1, 1] when rounding pushes the ratio
                // past 1.
                const float targetPitch = std::asin(std::max(-1.0f, std::min(1.0f, to.y / length)));
                angles.x = TurnTowards(angles.x, targetPitch, pitchStep);
                angles.y = TurnTowards(angles.y, targetYaw, yawStep);
            }
        }
    }

    // Pitch is clamped after auto-aim, so neither the mouse, the stick nor the aim pull can pass
    // straight up or down.
    angles.x = std::max(-PITCH_LIMIT, std::min(PITCH_LIMIT, angles.x));
    angleDelta = braxVector(angles.x - start.x, angles.y - start.y, angles.z - start.z, 1);
}

bool FPSGameTask::_UpdateMovement(float dt, Input* input)
{
    CollisionEntity* entity = scene->GetCollision().GetEntity(playerEntity);
    if (!entity)
        return true;
    // Horizontal velocity is rebuilt from input each frame, while the vertical part is kept for
    // falling and jumping.
    entity->velocity = braxVector(0, entity->velocity.y, 0, 1);
    moving = false;
    float strafe = 0, strafeAmount = 1;
    float vx = 0, vz = 0;
    const float yaw = angles.y;
    const float forwardX = std::cos(yaw), forwardZ = std::sin(yaw);
    const float rightX = std::cos(yaw + PI / 2), rightZ = std::sin(yaw + PI / 2);

    if (input->actionHeld[ACTION_BACK]) {
        vx -= moveSpeed * forwardX;
        vz -= moveSpeed * forwardZ;
        moving = true;
    }
    if (input->actionHeld[ACTION_FORWARD]) {
        vx += moveSpeed * forwardX;
        vz += moveSpeed * forwardZ;
        moving = true;
    }
    if (input->actionHeld[ACTION_LEFT]) {
        vx += moveSpeed * std::cos(yaw - PI / 2);
        vz += moveSpeed * std::sin(yaw - PI / 2);
        moving = true;
        strafe = -1;
    }
    if (input->actionHeld[ACTION_RIGHT]) {
        vx += moveSpeed * rightX;
        vz += moveSpeed * rightZ;
        moving = true;
        strafe = 1;
    }
    const float lx = input->gamepadAxes[0], ly = input->gamepadAxes[1];
    // Any stick deflection moves the body, but only a deflection past 0.25 counts as moving for
    // head bob and weapon sway.
    if (lx != 0) {
        vx += moveSpeed * lx * rightX;
        vz += moveSpeed * lx * rightZ;
        moving = moving || std::fabs(lx) > 0.25f;
        strafe = lx < 0 ? -1.0f : 1.0f;
        strafeAmount = std::fabs(lx);
    }
    if (ly != 0) {
        vx += moveSpeed * ly * forwardX;
        vz += moveSpeed * ly * forwardZ;
        moving = moving || std::fabs(ly) > 0.25f;
    }
    entity->velocity.x += vx;
    entity->velocity.z += vz;

    // The bob's amplitude rises and falls at one unit per second, capped at 0.05. The phase
    // advances only while it is above zero, and the eye swings at a rate of 15 radians of phase
    // per second.
    if (moving)
        bobAmplitude = bobAmplitude < 0.05f ? bobAmplitude + dt : 0.05f;
    else
        bobAmplitude = bobAmplitude > 0 ? bobAmplitude - dt : 0.0f;
    if (bobAmplitude > 0)
        bobPhase += dt;

    // Keys strafe with a full 0.05 limit, while the stick's limit shrinks with its deflection.
    // With no strafe, tilt eases back to zero at one unit per second.
    const float limit = strafeAmount * 0.05f;
    if (strafe == 0) {
        if (std::fabs(tilt) < dt)
            tilt = 0;
        else
            tilt += tilt > 0 ? -dt : dt;
    } else {
        tilt = std::max(-limit, std::min(limit, tilt + strafe * dt));
    }

    eyeOffset = braxVector(baseEyeOffset.x, baseEyeOffset.y + std::cos(bobPhase * 15) * bobAmplitude,
                           baseEyeOffset.z, 1);

    // A jump needs the body on the ground and sets the whole velocity to straight up.
    if (input->actionPressed[ACTION_JUMP] && entity->onGround) {
        entity->velocity = braxVector(0, jumpSpeed, 0, 1);
        entity->onGround = false;
    }
    return true;
}

bool FPSGameTask::_UpdateWeaponSelection(Input* input)
{
    // Fire is reported only while the button is held and the latch is clear.
    bool fire = input->actionHeld[ACTION_FIRE] != 0;
    if (!fire)
        fireLatch = false;
    else if (fireLatch)
        fire = false;

    for (int digit = 0; digit <= 9; ++digit) {
        // Each number key selects the weapon that FindWeaponIndex maps its digit to.
        if (input->keyPressed[KEY_0 + digit])
            weapon->SelectWeapon(weapon->FindWeaponIndex(digit));
    }
    if (input->actionPressed[ACTION_NEXTWEAPON] || input->mouseWheel > 0)
        weapon->CycleWeapon(true);
    else if (input->actionPressed[ACTION_PREVWEAPON] || input->mouseWheel < 0)
        weapon->CycleWeapon(false);

    weapon->fireInput = fire;
    weapon->movingInput = moving;
    const float turn = angleDelta.y;
    // A turn of at least 0.1 radians in a frame holds the sway to that side. The offset gathers
    // half of each turn, kept within ±0.2.
    weapon->swayHold = std::fabs(turn) < 0.1f ? 0 : (turn < 0 ? -1 : 1);
    weapon->swayOffset = std::max(-0.2f, std::min(0.2f, weapon->swayOffset + turn * 0.5f));

    input->vibrationLeft = 0;
    // The right motor runs at full strength while the recoil timer is positive, and both motors
    // are otherwise off.
    input->vibrationRight = weapon->recoilLength > 0 && weapon->recoilTimer / weapon->recoilLength > 0 ? 1.0f : 0.0f;
    return true;
}

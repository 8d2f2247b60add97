#pragma once
#include "game/world/Actor.h"
#include "game/world/ActorManager.h"
#include "game/world/Collision.h"
#include "game/world/Scene.h"
#include "tests/support/FakeWeapons.h"
#include "tests/support/RecordingGraphics.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <string>

// An awake actor standing at the origin on its own body, 1 wide and 2 high, of team 1, facing +x.
struct ActorFixture : ::testing::Test {
    ActorFixture()
    {
        actor.active = actor.thinking = true;
        actor.size = braxGame::braxVector(1, 2, 0, 1);
        actor.entity = &body;
        actor.health = actor.maximumHealth = 10;
        actor.team = 1;
        actor.speed = 2;
        actor.attackInterval = 1;
        actor.heading = braxGame::braxVector(1, 0, 0, 1);
        body.position = braxGame::braxVector(0, 1, 0, 1);
        body.halfSize = braxGame::braxVector(0.5f, 2, 0.5f, 1);
    }
    void SetState(int state) { actor.state = actor.nextState = state; }

    braxGame::CollisionEntity body;
    braxGame::Actor actor;
    FakeWeapons weapons;
};

// The actor definitions file of the manager tests: type 0 "Guard" of team 2 with a white 4 x 4
// sprite sheet, type 1 "Monk", neutral, without one.
std::string GuardAndMonkNpcFile();

// A scene (no level geometry, no visibility tree) whose actor manager has read that file, with
// the camera at (0, 1, -5) looking along +z.
struct ActorManagerFixture : ::testing::Test {
    ActorManagerFixture() : scene(2), actors(scene.GetActorManager())
    {
        dir.Write("npcs", GuardAndMonkNpcFile());
        EXPECT_TRUE(actors.LoadNpcFile(&graphics, nullptr, "npcs"));
        scene.cameraPosition = braxGame::braxVector(0, 1, -5, 1);
        scene.cameraDirection = braxGame::braxVector(0, 0, 1, 1);
    }

    int Count(const std::string& call);

    ScratchDir dir;
    RecordingGraphics graphics;
    braxGame::Scene scene;
    braxGame::ActorManager& actors;
    FakeWeapons weapons;
};

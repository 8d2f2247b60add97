#pragma once
#include "engine/Math.h"
#include "engine/graphics/Graphics.h"
#include "game/world/Actor.h"
#include "game/world/ParticleManager.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace braxGame {

class Collision;
class VisNode;
class Scene;
class SceneInteractionDelegate;
class SoundPlayer;

// The sprites of one actor picture (a 4 x 4 sheet of cells), batched per frame as quads.
struct SpriteSheet {
    std::unique_ptr<Buffer> vertexBuffer;
    std::unique_ptr<IndexBuffer> indexBuffer;
    std::unique_ptr<Texture> texture;
    int count = 0;                  // sprites batched this frame
    float* locked = nullptr;        // the vertex buffer while this frame's batch is written
};

// The actors of a level: the types and pictures of the actor definitions file, the live actors
// with their collision bodies, their behaviour, target search and drawing.
class ActorManager : public ParticleEventDelegate {
public:
    static constexpr int MAX_SPRITES = 128; // per sheet and frame

    explicit ActorManager(Scene* scene);
    ~ActorManager() override;
    ActorManager(const ActorManager&) = delete;
    ActorManager& operator=(const ActorManager&) = delete;

    bool LoadNpcFile(Graphics* graphics, SoundPlayer* sounds, const std::string& fileName);
    int SpawnPlayer(Actor actor, Collision* collision);
    // -1 for a type index out of range.
    int SpawnActor(int typeIndex, Collision* collision, braxVector position, braxVector heading,
                   const std::string& dialogText);
    Actor* FindActor(int id);
    Actor* GetActor(int index);
    int ActorCount() const { return static_cast<int>(actors.size()); }
    int TypeCount() const { return static_cast<int>(types.size()); }
    const Actor& GetType(int index) const { return types[static_cast<size_t>(index)]; }
    // The actor the player faces and may talk to, or -1.
    int FindDialogActor(braxVector playerPosition, float facingX, float facingY, float facingZ);
    void Update(float dt, SceneInteractionDelegate* weapons);
    void Draw(Graphics* graphics);
    void DrawDialogFace(Graphics* graphics, Actor* actor, float x, float y, float width, float height, bool talking);
    void OnParticleEvent(ParticleEvent event) override;

    Texture* markerTexture = nullptr; // set by the in-game task; not owned
    float clock = 0;
    float talkClock = 0; // runs also while the game is paused
    int emotion = 0;     // the speaker's face row
    int playerIndex = -1;
    float difficulty = 1.0f;

private:
    int _AddSpriteSheet(std::unique_ptr<Texture> texture);
    int _AddActorType(Actor type);
    void _CreateSpriteBuffers(Graphics* graphics, SpriteSheet& sheet);
    void _BatchActorSprite(SpriteSheet& sheet, int state, int frame, int direction, braxVector position,
                           braxVector size, braxVector right);
    void _DrawSpriteBatch(Graphics* graphics, SpriteSheet& sheet);
    void _Wake(Actor& actor, const VisNode* cameraLeaf);
    void _SearchTarget(Actor& actor);
    void _BatchActor(Actor& actor, braxVector view, braxVector right);

    Scene* scene;
    std::vector<SpriteSheet> spriteSheets;
    // Actors point at each other (target, attacker) and outside code keeps Actor pointers, while
    // scripts spawn actors in play: a deque keeps every actor where it is as the list grows.
    std::deque<Actor> actors;
    std::vector<Actor> types;
    std::map<int, int> idMap; // actor id -> list index
    SpriteSheet marker;       // the speech markers, drawn with the marker texture
};

} // namespace braxGame

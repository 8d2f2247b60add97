#pragma once
#include "engine/Math.h"
#include "engine/graphics/Graphics.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace braxGame {

// Keeps the part of a convex polygon in front of the plane (a, b, c, d): a x + b y + c z + d
// >= 0, points on the plane included. False, with outCount 0, when no point lies strictly in
// front, or when the result would need more than outCapacity points.
bool ClipPolygonToPlane(const braxVector* in, int32_t inCount, braxVector* out, int32_t& outCount,
                        int32_t outCapacity, const braxVector& plane);

// The triangles of one decal texture: a fixed ring in one vertex buffer, the oldest triangles
// overwritten once it is full.
struct DecalRing {
    Texture* texture = nullptr;            // not owned
    std::unique_ptr<Buffer> vertexBuffer;  // 4 x capacity vertices; slot t uses vertices 3t to 3t + 2
    int32_t drawn = 0;                     // highest write position reached, or the capacity once wrapped
    int32_t writePosition = 0;             // next triangle slot
};

// Pictures laid onto the level polygons (bullet holes, blood, scorch marks), clipped to the
// decal's box, one ring of triangles per registered texture.
class DecalManager {
public:
    // Triangles per texture, kept to 1 ... MAX_CAPACITY so a ring always has a slot and its
    // buffer size stays a sane int.
    explicit DecalManager(int32_t capacity);
    ~DecalManager();

    // 1024 << detail level, the level kept to 0 ... MAX_DETAIL_LEVEL: a hand-edited setting can
    // neither shift past the int nor ask for hundreds of megabytes of vertices per texture.
    static int32_t CapacityForDetail(int32_t detailLevel);

    // Registers a texture (not owned) with its ring; the result is its decal index.
    int32_t AddTexture(Graphics* graphics, Texture* texture);
    // Clips the polygon to the six planes of the decal's box and adds what is left, with u and v
    // from the right and up planes scaled by the width and height.
    void AddDecal(int32_t index, const braxVector* polygon, int32_t count, const braxVector planes[6], float width,
                  float height, const braxVector& right, const braxVector& up);
    void Draw(Graphics* graphics);
    // Deletes every ring with its buffer; the textures stay with their owners.
    void Clear();

    int32_t Capacity() const { return capacity; }
    const std::vector<DecalRing>& Rings() const { return rings; }

    static constexpr int32_t MAX_DETAIL_LEVEL = 4;
    static constexpr int32_t MAX_CAPACITY = 1024 << MAX_DETAIL_LEVEL;
    // Points a clipped polygon may have; one that needs more is dropped.
    static constexpr int32_t CLIP_POINTS = 32;

private:
    void _WriteTriangles(int32_t index, const braxVector* polygon, int32_t count, const braxVector& right, float width,
                         const braxVector& up, float height);

    int32_t capacity;
    std::vector<DecalRing> rings; // decal index = ring position
};

} // namespace braxGame

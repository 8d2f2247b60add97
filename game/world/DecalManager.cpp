/*
 * Lays decals onto level polygons. AddTexture creates one ring per texture. AddDecal cuts a
 * polygon down to the decal box by running ClipPolygonToPlane over six planes. _WriteTriangles
 * then fans the result into the ring's locked vertex buffer, with texture coordinates taken from
 * the right and up planes. Rings overwrite their oldest triangles once full, and Draw issues one
 * draw per ring with that ring's texture. A ring created without a Graphics has no buffer, so
 * decals sent to it are quietly dropped.
 */
#include "game/world/DecalManager.h"

#include <algorithm>
#include <cmath>

namespace braxGame {

namespace {

// Each vertex is eight floats: position x, y, z, w, then u and v; the layout below ends at that
// stride.
const int DECAL_VERTEX_FLOATS = 8;
const VertexElement decalVertexLayout[3] = {
    {0, POSITION, 4},
    {4, TEXCOORD0, 2},
    {DECAL_VERTEX_FLOATS, END, 0},
};

// Clears the matrix, both buffers and both texture units, so earlier state does not leak into the
// decal draws and the decals' buffer and texture are not left bound afterwards.
void ResetDrawState(Graphics* graphics)
{
    graphics->SetModelMatrix(Matrix4());
    graphics->SetBuffer(nullptr);
    graphics->SetIndexBuffer(nullptr);
    graphics->SetTexture(TEXTURE_2D, 0, nullptr);
    graphics->SetTexture(TEXTURE_2D, 1, nullptr);
}

} // namespace

bool ClipPolygonToPlane(const braxVector* in, int32_t inCount, braxVector* out, int32_t& outCount,
                        int32_t outCapacity, const braxVector& plane)
{
    outCount = 0;
    int32_t first = 0;
    // The walk must start at a point strictly in front so that the first appended point is a kept
    // corner; if there is no such point, nothing of the polygon survives.
    while (first < inCount && PlaneDistance(plane, in[first]) <= 0)
        ++first;
    if (first == inCount)
        return false;

    bool fits = true;
    auto append = [&](const braxVector& p) {
        if (outCount < outCapacity)
            out[outCount++] = p;
        else
            fits = false;
    };
    append(in[first]);
    // Walk the edges from the first point in front; every point kept so far is the start of the
    // next edge, so each edge adds only its crossing and its end point.
    for (int32_t j = 0; j < inCount; ++j) {
        const int32_t k = (first + j) % inCount;
        const int32_t next = (k + 1) % inCount;
        const braxVector& e = in[k];
        const braxVector& f = in[next];
        const float de = PlaneDistance(plane, e);
        const float df = PlaneDistance(plane, f);
        if ((de > 0 && df < 0) || (de < 0 && df > 0)) {
            // Fraction of the way from e to f where the distance reaches zero, e.g. de = 2 and df
            // = -1 give t = 2 / 3.
            const float t = std::abs(de) / std::abs(de - df);
            append(braxVector(e.x + (f.x - e.x) * t, e.y + (f.y - e.y) * t, e.z + (f.z - e.z) * t, 1));
        }
        // A point on the plane belongs to the box (inside is distance >= 0), so it is kept: it is
        // a corner of the clipped polygon.
        if (df >= 0 && next != first)
            append(f);
    }
    // A partial polygon would have lost corners, so an overflow discards every point written.
    if (!fits)
        outCount = 0;
    return fits;
}

// E.g. a request of 0 becomes 1, and anything above MAX_CAPACITY becomes MAX_CAPACITY.
DecalManager::DecalManager(int32_t capacity_) : capacity(std::max(1, std::min(capacity_, MAX_CAPACITY))) {}

DecalManager::~DecalManager()
{
    Clear();
}

int32_t DecalManager::CapacityForDetail(int32_t detailLevel)
{
    // E.g. level 2 gives 4096 triangles, -3 gives 1024 and 9 gives 16384.
    return 1024 << std::max(0, std::min(detailLevel, MAX_DETAIL_LEVEL));
}

int32_t DecalManager::AddTexture(Graphics* graphics, Texture* texture)
{
    DecalRing ring;
    ring.texture = texture;
    if (graphics)
        ring.vertexBuffer.reset(
            graphics->CreateBuffer(decalVertexLayout, DECAL_VERTEX_FLOATS * 4, 4 * capacity, false));
    rings.push_back(std::move(ring));
    return static_cast<int32_t>(rings.size()) - 1;
}

void DecalManager::AddDecal(int32_t index, const braxVector* polygon, int32_t count, const braxVector planes[6],
                            float width, float height, const braxVector& right, const braxVector& up)
{
    if (index < 0 || index >= static_cast<int32_t>(rings.size()))
        return;
    braxVector buffers[2][CLIP_POINTS];
    const braxVector* in = polygon;
    int32_t inCount = count;
    for (int plane = 0; plane < 6; ++plane) {
        // Alternating between two buffers keeps each pass from writing over the points it is
        // reading; the first pass reads the caller's polygon.
        braxVector* out = buffers[plane % 2];
        int32_t outCount;
        if (!ClipPolygonToPlane(in, inCount, out, outCount, CLIP_POINTS, planes[plane]))
            return;
        in = out;
        inCount = outCount;
    }
    _WriteTriangles(index, in, inCount, right, width, up, height);
}

void DecalManager::_WriteTriangles(int32_t index, const braxVector* polygon, int32_t count, const braxVector& right,
                                   float width, const braxVector& up, float height)
{
    if (index < 0 || index >= static_cast<int32_t>(rings.size()) || count < 3)
        return;
    DecalRing& ring = rings[static_cast<size_t>(index)];
    if (!ring.vertexBuffer)
        return;
    auto* vertices = static_cast<float*>(ring.vertexBuffer->Lock());
    if (!vertices)
        return;

    auto write = [&](int32_t slot, const braxVector& p) {
        float* v = vertices + slot * DECAL_VERTEX_FLOATS;
        v[0] = p.x;
        v[1] = p.y;
        v[2] = p.z;
        v[3] = p.w;
        // u and v are the point's signed distances from the right and up planes, divided by the
        // decal's width and height.
        v[4] = PlaneDistance(right, p) / width;
        v[5] = PlaneDistance(up, p) / height;
    };
    // The polygon goes in as a fan around its first point; a triangle that would start past the
    // last slot starts over at slot 0.
    int32_t slot = 3 * ring.writePosition;
    for (int32_t t = 1; t + 1 < count; ++t) {
        if (slot >= 3 * capacity)
            slot = 0;
        write(slot++, polygon[0]);
        write(slot++, polygon[t]);
        write(slot++, polygon[t + 1]);
    }
    ring.vertexBuffer->Unlock();

    // E.g. capacity 4, writePosition 3 and a pentagon: its three triangles go to slots 3, 0 and 1,
    // and writePosition ends at 6 % 4 = 2 with drawn set to 4.
    ring.writePosition += count - 2;
    ring.drawn = std::max(ring.drawn, ring.writePosition);
    if (ring.writePosition >= capacity) {
        ring.writePosition %= capacity;
        ring.drawn = capacity;
    }
}

void DecalManager::Draw(Graphics* graphics)
{
    if (!graphics)
        return;
    ResetDrawState(graphics);
    for (DecalRing& ring : rings) {
        graphics->SetBuffer(ring.vertexBuffer.get());
        graphics->SetTexture(TEXTURE_2D, 0, ring.texture);
        graphics->Draw(POLYGON_TRIANGLES, 0, ring.drawn);
    }
    ResetDrawState(graphics);
}

void DecalManager::Clear()
{
    rings.clear();
}

} // namespace braxGame
